#pragma once
// The Settings window's "Diagnostics" page: live readings of MIDI, output timing, CPU,
// memory and the files in use, refreshed twice a second.
#include <QFrame>
#include <map>
#include <string>

#include "core/scheduler.h"

class QLabel;

namespace orvane {

class App;
class Diagnostics;

class SettingsDiagnosticsPage : public QFrame {
    Q_OBJECT
public:
    SettingsDiagnosticsPage(QWidget* parent, App& app, Diagnostics& diagnostics);
    ~SettingsDiagnosticsPage() override;

    void diagnostics_tick();
    void stop_timer();

    // Each row's value label, by the row's name.
    std::map<std::string, QLabel*> diagnostics_values;

private:
    void schedule_diagnostics();

    App& app_;
    Diagnostics& diagnostics_;
    TimerId diagnostics_after_id_ = 0;
};

}  // namespace orvane
