#pragma once
// The output's state in three big words, readable from across the room: CONNECTED or
// DISCONNECTED, ARMED or DARK, and LIVE, PANIC, FROZEN or NOT LIVE. Each word has its
// own look; LIVE alone has the colour nothing else in the console uses.
#include <QFrame>

class QLabel;

namespace orvane {

class App;

class OutputStateBar : public QFrame {
    Q_OBJECT
public:
    OutputStateBar(QWidget* parent, App& app);

    QLabel* connection() const { return connection_; }
    QLabel* arming() const { return arming_; }
    QLabel* live() const { return live_; }

private:
    void refresh();

    App& app_;
    QLabel* connection_ = nullptr;
    QLabel* arming_ = nullptr;
    QLabel* live_ = nullptr;
};

}  // namespace orvane
