#pragma once
// The Settings window's "Random" page: what the Random button may change, and the audio
// peak that triggers it in sound mode.
#include <QFrame>

class QGridLayout;

namespace orvane {

class App;
struct Host;

class SettingsRandomPage : public QFrame {
    Q_OBJECT
public:
    SettingsRandomPage(QWidget* parent, Host& host);

private:
    void add_switches(QGridLayout* grid, QWidget* box);
    void add_trigger_settings(QGridLayout* grid, QWidget* box);

    App& app_;
};

}  // namespace orvane
