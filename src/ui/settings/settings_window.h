#pragma once
// The Settings / Output pop-out: output settings and commands, the random look's
// switches, the sound settings with a live level meter and auto-calibration, and live
// diagnostics. It holds no settings of its own; every control is bound to the engine.
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "audio/peak_meter.h"
#include "console/diagnostics.h"
#include "core/node_finder.h"
#include "core/scheduler.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace orvane {

class App;
struct Host;

// Operations of other subsystems the window offers; an empty one leaves its button
// disabled with "Unavailable" beside it.
struct SettingsCommands {
    std::function<void()> new_cue_file;
    std::function<void()> get_update;
};
SettingsCommands default_settings_commands(App& app);

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(QWidget* window, Host& host, SettingsCommands commands, DiagnosticsSources sources);
    ~SettingsWindow() override;

    void refresh_sound_inputs();
    void run_auto_calibration();
    void sound_meter_tick();
    void diagnostics_tick();
    void find_nodes();
    // The node the operator picked from the list: its address, and its first universe.
    void use_node(int row);
    // Both timers end; what the meter opened stays open.
    void stop_timers();

    QTabWidget* tabs = nullptr;
    QLineEdit* target_edit = nullptr;
    QPushButton* find_nodes_button = nullptr;
    QListWidget* node_list = nullptr;
    QLabel* node_status = nullptr;
    QComboBox* profile_combo = nullptr;
    QComboBox* input_combo = nullptr;
    QFrame* meter_bar = nullptr;
    QFrame* meter_fill = nullptr;
    QLabel* meter_text = nullptr;
    QFrame* peak_lamp = nullptr;
    QLabel* peak_state = nullptr;
    QPushButton* calibrate_button = nullptr;
    std::map<std::string, QLabel*> diagnostics_values;
    NodeFinder finder;
    std::vector<ArtNode> found_nodes;
    PeakMeter meter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_general();
    QWidget* build_random();
    QWidget* build_sound();
    QWidget* build_diagnostics();
    void schedule_meter();
    void schedule_diagnostics();

    Host& host_;
    App& app_;
    SettingsCommands commands_;
    Diagnostics diagnostics_;
    TimerId meter_after_id_ = 0;
    TimerId diagnostics_after_id_ = 0;
    double next_open_attempt_ms_ = 0;
};

// Opens the window (or closes it when it is open and showing).
void open_settings_window(Host& host);
// Gives the toolbar button and the File menu entry their command.
void install_settings_window_command(Host& host);

}  // namespace orvane
