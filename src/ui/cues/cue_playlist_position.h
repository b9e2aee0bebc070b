#pragma once
// The running playlist where the operator looks: the position ("3 / 12"), the mode the
// steps run in and the time or beats to the next step, refreshed while it runs; the
// entries table marks the row showing.
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

#include "core/signal.h"

class QLabel;
class QVBoxLayout;
class QWidget;

namespace orvane {

class App;

// "3 / 12 · ms · next in 1.2 s"; "Stopped" when not running.
std::string playlist_position_text(App& app);

class CuePlaylistPosition : public QObject {
public:
    // mark_row hears of the row showing, -1 when none.
    CuePlaylistPosition(QWidget* pane, QVBoxLayout* column, App& app, std::function<void(int row)> mark_row);
    ~CuePlaylistPosition() override;

    QLabel* label() const { return label_; }
    void show_now();

private:
    App& app_;
    std::function<void(int)> mark_row_;
    QLabel* label_ = nullptr;
    QTimer tick_;
    Signal<>::Connection stepped_ = 0;
};

}  // namespace orvane
