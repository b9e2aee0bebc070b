#pragma once
// The Settings / Output pop-out: output settings and commands, the random look's
// switches, the sound settings with a live level meter and auto-calibration, and live
// diagnostics, one page each. It holds no settings of its own; every control is bound to
// the engine.
#include <QWidget>

#include "console/diagnostics.h"
#include "ui/settings/settings_commands.h"

class QTabWidget;

namespace orvane {

struct Host;
class SettingsDiagnosticsPage;
class SettingsGeneralPage;
class SettingsRandomPage;
class SettingsSoundPage;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(QWidget* window, Host& host, SettingsCommands commands, DiagnosticsSources sources);
    ~SettingsWindow() override;

    // Both timers end; what the meter opened stays open.
    void stop_timers();

    QTabWidget* tabs = nullptr;
    SettingsGeneralPage* general_page = nullptr;
    SettingsRandomPage* random_page = nullptr;
    SettingsSoundPage* sound_page = nullptr;
    SettingsDiagnosticsPage* diagnostics_page = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Diagnostics diagnostics_;
};

// Opens the window (or closes it when it is open and showing).
void open_settings_window(Host& host);
// Gives the toolbar button and the File menu entry their command.
void install_settings_window_command(Host& host);

}  // namespace orvane
