#include "ui/settings/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "audio/sound_settings.h"
#include "console/app.h"
#include "core/guarded.h"
#include "core/text.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

constexpr const char* KEY = "settings";
constexpr const char* CALIBRATE_TEXT = "Auto Calibrate (2s)";
constexpr double OPEN_RETRY_MS = 1000;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QLabel* text_label(const QString& text, QWidget* parent, const char* color = nullptr) {
    auto* label = new QLabel(text, parent);
    if (color) label->setStyleSheet(QString("color: %1;").arg(color));
    return label;
}

QPushButton* command_button(const QString& text, QWidget* parent, App& app, const std::function<void()>& fn) {
    auto* button = new QPushButton(text, parent);
    const std::string name = text.toStdString();
    QObject::connect(button, &QPushButton::clicked, button, [&app, name, fn] { guarded(app, name.c_str(), fn); });
    return button;
}

// A button for an operation that may not exist yet: disabled, "Unavailable" beside it.
QWidget* optional_button(const QString& text, QWidget* parent, App& app, const std::function<void()>& fn) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = command_button(
        text, holder, app, fn ? fn : [] {});
    row->addWidget(button, 1);
    if (!fn) {
        button->setEnabled(false);
        row->addWidget(text_label("Unavailable", holder, palette::MUTED));
    }
    return holder;
}

QDoubleSpinBox* double_spin(QWidget* parent, SettingRange range, double step, int decimals, Observable<double>& value) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setDecimals(decimals);
    spin->setRange(range.low, range.high);
    spin->setSingleStep(step);
    spin->setFixedWidth(char_width(spin, 10));
    bind_double_spin(spin, value);
    return spin;
}

// A value held read-only (the master) changes only through command.
template <class Value>
QSpinBox* int_spin(QWidget* parent, int low, int high, Value& value, std::function<void(int)> command = {}) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setFixedWidth(char_width(spin, 10));
    bind_spin(spin, value, std::move(command));
    return spin;
}

QGroupBox* panel(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    set_style(box, "Panel.TLabelframe");
    return box;
}

QWidget* page(QWidget* parent) {
    auto* body = new QFrame(parent);
    set_style(body, "PopoutBody.TFrame");
    return body;
}

// "Label:" and control, one row of a two-column form.
void form_row(QGridLayout* grid, int row, int column, const QString& label, QWidget* control) {
    auto* name = text_label(label, control->parentWidget());
    grid->addWidget(name, row, column);
    grid->addWidget(control, row, column + 1, Qt::AlignLeft);
}

QString node_text(const ArtNode& node) {
    QStringList universes;
    for (int universe : node.universes) universes << QString::number(universe);
    return QString("%1   %2   %3   %4")
        .arg(qs(node.ip), qs(node.short_name), qs(node.long_name),
             universes.isEmpty() ? QString("no DMX outputs") : "universes " + universes.join(", "));
}

}  // namespace

SettingsCommands default_settings_commands([[maybe_unused]] App& app) {
    SettingsCommands commands;
    // Each is connected once its subsystem offers the operation.
    commands.new_cue_file = [&app] { app.cues.new_session_cues_file(); };
    commands.get_update = [&app] { app.update.open_update_site(); };
    return commands;
}

SettingsWindow::SettingsWindow(QWidget* window, Host& host, SettingsCommands commands, DiagnosticsSources sources)
    : QWidget(window),
      finder(host.app.scheduler),
      host_(host),
      app_(host.app),
      commands_(std::move(commands)),
      diagnostics_(host.app, std::move(sources)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    tabs = new QTabWidget(this);
    outer->addWidget(tabs);
    tabs->addTab(build_general(), "General");
    tabs->addTab(build_random(), "Random");
    tabs->addTab(build_sound(), "Sound");
    tabs->addTab(build_diagnostics(), "Diagnostics");
    window->installEventFilter(this);
    refresh_sound_inputs();
    sound_meter_tick();
    diagnostics_tick();
}

SettingsWindow::~SettingsWindow() {
    stop_timers();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Close) {
        stop_timers();
        finder.cancel();
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::stop_timers() {
    for (TimerId* id : {&meter_after_id_, &diagnostics_after_id_}) {
        if (*id) app_.scheduler.cancel(*id);
        *id = 0;
    }
}

QWidget* SettingsWindow::build_general() {
    App& app = app_;
    OutputEngine& output = app.output;
    QWidget* body = page(tabs);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);

    auto* target_row = new QWidget(body);
    auto* target_layout = new QHBoxLayout(target_row);
    target_layout->setContentsMargins(0, 0, 0, 0);
    target_edit = new QLineEdit(target_row);
    target_edit->setFixedWidth(char_width(target_edit, 24));
    bind_line_edit(target_edit, output.target_ip,
                   [&output](const std::string& text) { output.target_ip.set(trimmed_text(text)); });
    target_layout->addWidget(target_edit);
    find_nodes_button = new QPushButton("Find Nodes", target_row);
    connect(find_nodes_button, &QPushButton::clicked, this,
            [this] { guarded(app_, "Find Nodes", [this] { find_nodes(); }); });
    target_layout->addWidget(find_nodes_button);
    form_row(grid, 0, 0, "Target IP", target_row);

    node_status = text_label("", body, palette::MUTED);
    node_status->setWordWrap(true);
    node_status->hide();
    grid->addWidget(node_status, 1, 0, 1, 2);
    node_list = new QListWidget(body);
    node_list->setMaximumHeight(120);
    node_list->hide();
    connect(node_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { guarded(app_, "Use Node", [&] { use_node(node_list->row(item)); }); });
    grid->addWidget(node_list, 2, 0, 1, 2);

    form_row(grid, 3, 0, "Universe", int_spin(body, 0, 32767, output.universe));

    profile_combo = new QComboBox(body);
    profile_combo->addItems({"16CH Profile", "20CH Profile"});
    profile_combo->setEditable(false);
    follow<std::string>(profile_combo, app.profile.mode_var, [this](const std::string& mode) {
        QSignalBlocker quiet(profile_combo);
        profile_combo->setCurrentIndex(parse_profile_mode(mode) == ProfileMode::ch20 ? 1 : 0);
    });
    // Only the operator's choice of the other profile switches: it resets every start
    // address and value, so choosing the one in force (or a load setting the mode
    // while the window is open) must not.
    connect(profile_combo, &QComboBox::textActivated, this, [this](const QString& text) {
        guarded(app_, "Profile", [&] {
            const std::string mode(profile_mode_text(parse_profile_mode(text.toStdString())));
            if (mode != app_.profile.current_mode_name()) app_.profile.load_mode(mode);
        });
    });
    form_row(grid, 4, 0, "Profile", profile_combo);
    form_row(grid, 5, 0, "FPS", int_spin(body, 1, 60, output.fps));
    form_row(grid, 6, 0, "Master Dimmer",
             int_spin(body, 0, 255, output.grand(), [&output](int value) { output.set_grand(value); }));

    auto* wheel_row = new QWidget(body);
    auto* wheel_layout = new QHBoxLayout(wheel_row);
    wheel_layout->setContentsMargins(0, 0, 0, 0);
    wheel_layout->addWidget(int_spin(wheel_row, 1, 20, app.profile.mouse_wheel_step));
    wheel_layout->addWidget(text_label("Shift + wheel = 2x step", wheel_row, palette::MUTED));
    form_row(grid, 7, 0, "Mouse Wheel Step", wheel_row);

    int row = 8;
    const auto check = [&](const char* text, Observable<bool>& value) {
        auto* box = new QCheckBox(text, body);
        bind_check(box, value);
        grid->addWidget(box, row++, 0, 1, 2);
    };
    check("Auto Name Cue", app.cues.auto_name_cue);
    check("Clone Copies Cue Data", app.cues.clone_copy_cue_data);
    // The main window follows this value and shows or hides the tab at once.
    check("Show Cue Builder Tab", app.cues.show_cue_builder_tab);
    check("Save On Close", app.persistence.save_on_close);

    auto* side = new QWidget(body);
    auto* side_column = new QVBoxLayout(side);
    side_column->setContentsMargins(0, 0, 0, 0);
    auto* status_row = new QHBoxLayout();
    status_row->addWidget(text_label("Status", side));
    auto* indicator = new QLabel(side);
    bind_label(indicator, output.send_indicator());
    bind_style(indicator, output.send_indicator_style());
    status_row->addWidget(indicator, 1);
    side_column->addLayout(status_row);
    auto* connect_button = command_button("Connect Output [F5]", side, app, [&output] { output.start_output(); });
    bind_style(connect_button, output.connect_style());
    side_column->addWidget(connect_button);
    auto* disconnect_button = command_button("Disconnect Output [F6]", side, app, [&output] { output.stop_output(); });
    bind_style(disconnect_button, output.disconnect_style());
    side_column->addWidget(disconnect_button);
    side_column->addWidget(command_button("Send Once", side, app, [&output] { output.send_once(false); }));
    Host& host = host_;
    side_column->addWidget(
        command_button("Save Main Config", side, app, [&host] { host.commands.run(Command::save_main_config); }));
    side_column->addWidget(
        command_button("Load Main Config", side, app, [&host] { host.commands.run(Command::open_load_main_config); }));
    auto* cue_files = panel(" Cue Files ", side);
    auto* cue_column = new QVBoxLayout(cue_files);
    CueLibrary& cues = app.cues;
    cue_column->addWidget(command_button("Save Cues", cue_files, app, [&cues] { cues.save_session_cues(false); }));
    cue_column->addWidget(command_button("Load Cues", cue_files, app, [&cues] { cues.load_session_cues(false); }));
    cue_column->addWidget(optional_button("New Cue File", cue_files, app, commands_.new_cue_file));
    side_column->addWidget(cue_files);
    side_column->addStretch(1);
    grid->addWidget(side, 0, 3, row, 1, Qt::AlignTop);
    grid->setColumnStretch(2, 1);

    auto* updates = panel(" Updates ", body);
    auto* updates_grid = new QGridLayout(updates);
    UpdateCheck& update = app.update;
    updates_grid->addWidget(text_label("Current Version", updates), 0, 0);
    updates_grid->addWidget(text_label(qs(APP_VERSION), updates, palette::CYAN), 0, 1);
    const auto bound_row = [&](int at, const char* label, Observable<std::string>& value, const char* color) {
        updates_grid->addWidget(text_label(label, updates), at, 0);
        auto* shown = text_label("", updates, color);
        bind_label(shown, value);
        updates_grid->addWidget(shown, at, 1);
        return shown;
    };
    bound_row(1, "Latest Version", update.update_latest_version, palette::YELLOW);
    bound_row(2, "Last Check", update.update_checked_at, palette::MUTED);
    QLabel* status = bound_row(3, "Status", update.update_status, nullptr);
    status->setWordWrap(true);
    status->setMaximumWidth(600);
    auto* update_buttons = new QHBoxLayout();
    update_buttons->addWidget(
        command_button("Check For Updates", updates, app, [&update] { update.check_for_updates(true); }));
    update_buttons->addWidget(optional_button("Get Update", updates, app, commands_.get_update));
    update_buttons->addStretch(1);
    updates_grid->addLayout(update_buttons, 4, 0, 1, 2);
    updates_grid->setColumnMinimumWidth(0, char_width(updates, 18));
    updates_grid->setColumnStretch(2, 1);
    grid->addWidget(updates, row + 1, 0, 1, 4);
    grid->setRowStretch(row, 1);
    return body;
}

QWidget* SettingsWindow::build_random() {
    App& app = app_;
    QWidget* body = page(tabs);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 10, 10, 10);
    auto* box = panel(" RANDOMIZE EFFECT / MOTION ", body);
    auto* grid = new QGridLayout(box);
    grid->addWidget(text_label("These toggles control what the Random button changes.", box, palette::MUTED), 0, 0, 1,
                    4);
    struct Switch {
        const char* text;
        Observable<bool>& value;
    };
    const Switch left[] = {{"Strobe", app.looks.randomize_strobe},
                           {"Color", app.looks.randomize_color},
                           {"Color Flow", app.looks.randomize_color_flow},
                           {"Gradient", app.looks.randomize_gradient}};
    const Switch right[] = {{"Wave", app.looks.randomize_wave},
                            {"Auto Scale", app.looks.randomize_auto_scale},
                            {"Center Rotate", app.looks.randomize_rotate},
                            {"Sound Mode (Audio Peak Trigger)", app.sound.randomize_effect_sound}};
    for (int i = 0; i < 4; ++i) {
        for (const auto& [switches, col] : {std::pair{left, 0}, std::pair{right, 2}}) {
            auto* check = new QCheckBox(switches[i].text, box);
            bind_check(check, switches[i].value);
            grid->addWidget(check, 1 + i, col, 1, 2);
        }
    }
    grid->addWidget(text_label("Audio Trigger Settings (for Sound Mode)", box, palette::MUTED), 5, 0, 1, 4);
    SoundTriggers& sound = app.sound;
    form_row(grid, 6, 0, "Audio Peak Threshold",
             double_spin(box, PEAK_THRESHOLD_RANGE, 0.01, 2, sound.random_sound_peak_threshold));
    auto* band = new QComboBox(box);
    band->addItems({"full", "low", "mid", "high"});
    bind_combo(band, sound.random_sound_peak_band);
    form_row(grid, 6, 2, "Audio Band", band);
    form_row(grid, 7, 0, "Cooldown (s)", double_spin(box, {0.05, 5.0}, 0.05, 2, sound.random_sound_peak_cooldown_s));
    form_row(grid, 7, 2, "Release (s)", double_spin(box, {0.03, 7.0}, 0.01, 2, sound.random_sound_peak_release_s));
    Host& host = host_;
    grid->addWidget(
        command_button("Save Main Config", box, app, [&host] { host.commands.run(Command::save_main_config); }), 8, 0,
        1, 2, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    column->addWidget(box);
    column->addStretch(1);
    return body;
}

QWidget* SettingsWindow::build_sound() {
    App& app = app_;
    AudioMonitor& audio = app.audio;
    QWidget* body = page(tabs);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 10, 10, 10);
    auto* box = panel(" SOUND REACTIVE SETTINGS ", body);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->addWidget(text_label("Used by Playlist Sound Mode and optional Peak -> FX Speed.", box, palette::MUTED), 0, 0,
                    1, 4);

    auto* input_row = new QWidget(box);
    auto* input_layout = new QHBoxLayout(input_row);
    input_layout->setContentsMargins(0, 0, 0, 0);
    input_combo = new QComboBox(input_row);
    input_combo->setFixedWidth(char_width(input_combo, 42));
    input_layout->addWidget(input_combo);
    input_layout->addWidget(command_button("Refresh", input_row, app, [this] { refresh_sound_inputs(); }));
    grid->addWidget(text_label("Input Device", box), 1, 0);
    grid->addWidget(input_row, 1, 1, 1, 3, Qt::AlignLeft);

    form_row(grid, 2, 0, "Gain", double_spin(box, AUDIO_GAIN_RANGE, 0.1, 1, audio.preview_playlist_audio_gain));
    form_row(grid, 2, 2, "Threshold",
             double_spin(box, PEAK_THRESHOLD_RANGE, 0.01, 2, app.playlist.preview_playlist_peak_threshold));
    form_row(grid, 3, 0, "Attack ms", int_spin(box, 1, 2000, audio.preview_playlist_audio_attack_ms));
    form_row(grid, 3, 2, "Release ms", int_spin(box, 1, 10000, audio.preview_playlist_audio_release_ms));
    form_row(grid, 4, 0, "Hysteresis",
             double_spin(box, HYSTERESIS_RANGE, 0.01, 2, audio.preview_playlist_audio_hysteresis));
    form_row(grid, 4, 2, "Curve", double_spin(box, CURVE_RANGE, 0.05, 2, audio.preview_playlist_audio_curve));
    auto* low_mid = int_spin(box, 40, 4000, audio.preview_playlist_audio_low_mid_hz);
    low_mid->setSingleStep(10);
    form_row(grid, 5, 0, "Low/Mid Hz", low_mid);
    auto* mid_high = int_spin(box, 120, 12000, audio.preview_playlist_audio_mid_high_hz);
    mid_high->setSingleStep(10);
    form_row(grid, 5, 2, "Mid/High Hz", mid_high);

    auto* meter_row = new QHBoxLayout();
    meter_row->addWidget(text_label("Live Peak", box));
    meter_bar = new QFrame(box);
    meter_bar->setFixedSize(METER_BAR_WIDTH + 2, 18);
    meter_bar->setStyleSheet("QFrame { background: #101820; border: 1px solid #2a3a47; }");
    meter_fill = new QFrame(meter_bar);
    meter_fill->setGeometry(1, 1, 0, 16);
    meter_row->addWidget(meter_bar);
    meter_text = text_label("0.00", box, palette::CYAN);
    meter_text->setFixedWidth(char_width(meter_text, 5));
    meter_row->addWidget(meter_text);
    meter_row->addSpacing(12);
    meter_row->addWidget(text_label("Peak Detect", box));
    peak_lamp = new QFrame(box);
    peak_lamp->setFixedSize(14, 14);
    meter_row->addWidget(peak_lamp);
    peak_state = text_label("IDLE", box);
    meter_row->addWidget(peak_state);
    meter_row->addStretch(1);
    grid->addLayout(meter_row, 6, 0, 1, 4);

    auto* actions = new QHBoxLayout();
    calibrate_button = new QPushButton(CALIBRATE_TEXT, box);
    connect(calibrate_button, &QPushButton::clicked, this,
            [this] { guarded(app_, "Auto Calibrate", [this] { run_auto_calibration(); }); });
    actions->addWidget(calibrate_button);
    Host& host = host_;
    actions->addWidget(
        command_button("Save Main Config", box, app, [&host] { host.commands.run(Command::save_main_config); }));
    actions->addStretch(1);
    grid->addLayout(actions, 7, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    column->addWidget(box);
    column->addStretch(1);
    return body;
}

QWidget* SettingsWindow::build_diagnostics() {
    QWidget* body = page(tabs);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(10, 10, 10, 10);
    auto* box = panel(" PERFORMANCE / RELIABILITY ", body);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    grid->addWidget(
        text_label("Live runtime diagnostics for MIDI, output timing, CPU, and memory.", box, palette::MUTED), 0, 0, 1,
        2);
    const std::pair<const char*, const char*> rows[] = {
        {"App CPU", "--"},
        {"Memory (RSS)", "--"},
        {"Output Loop", "--"},
        {"Configured/Effective FPS", "--"},
        {"Loop Jitter", "--"},
        {"Last Send", "--"},
        {"Uptime", "--"},
        {"Send Errors", "0"},
        {"Last Send Error", ""},
        {"MIDI Queue", "--"},
        {"MIDI Last Batch", "--"},
        {"MIDI Peak Queue", "0"},
        {"MIDI Dropped", "0"},
        {"Engine State", "--"},
        {"Main Config (Default)", "--"},
        {"Main Config Last Saved", "--"},
        {"Main Config Last Loaded", "--"},
        {"Session Cues File", "--"},
        {"MIDI Config File", "--"},
        {"Playlist File", "--"},
    };
    int at = 1;
    for (const auto& [label, initial] : rows) {
        auto* name = text_label(label, box);
        name->setFixedWidth(char_width(name, 24));
        grid->addWidget(name, at, 0);
        auto* value = text_label(initial, box, palette::CYAN);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, at, 1);
        diagnostics_values[label] = value;
        ++at;
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(box);
    column->addStretch(1);
    return body;
}

void SettingsWindow::refresh_sound_inputs() {
    AudioMonitor& audio = app_.audio;
    const std::vector<std::string> names = audio.audio_input_device_names();
    {
        QSignalBlocker quiet(input_combo);
        input_combo->clear();
        for (const std::string& name : names) input_combo->addItem(QString::fromStdString(name));
    }
    const std::string current = audio.preview_playlist_audio_input.get();
    if (std::find(names.begin(), names.end(), current) == names.end()) {
        // The stored device is not connected: the default input, which reopens a
        // running stream through the input's watch.
        audio.preview_playlist_audio_input.set("Default");
    }
    if (input_combo->property("orvane_bound").toBool()) {
        QSignalBlocker quiet(input_combo);
        input_combo->setCurrentText(QString::fromStdString(audio.preview_playlist_audio_input.get()));
        return;
    }
    input_combo->setProperty("orvane_bound", true);
    bind_combo(input_combo, audio.preview_playlist_audio_input);
}

void SettingsWindow::run_auto_calibration() {
    calibrate_button->setEnabled(false);
    calibrate_button->setText("Calibrating...");
    // The window may close before the two seconds are over: the completion then finds
    // no button and leaves it.
    QPointer<QPushButton> button = calibrate_button;
    app_.audio.auto_calibrate_audio(2000, [button] {
        if (!button) return;
        button->setEnabled(true);
        button->setText(CALIBRATE_TEXT);
    });
}

void SettingsWindow::schedule_meter() {
    const int poll = std::clamp(app_.playlist.preview_playlist_peak_poll_ms.get(), 10, 250);
    meter_after_id_ = app_.scheduler.after(poll, [this] {
        meter_after_id_ = 0;
        ignoring_failures([this] { sound_meter_tick(); });
    });
}

void SettingsWindow::sound_meter_tick() {
    AudioMonitor& audio = app_.audio;
    const double now = app_.scheduler.monotonic_ms();
    // An input that cannot open is tried again once a second, not on every tick.
    if (!audio.audio_stream_open() && now >= next_open_attempt_ms_) {
        if (!audio.start_audio_peak_monitor()) next_open_attempt_ms_ = now + OPEN_RETRY_MS;
    }
    const MeterReading reading =
        meter.update(audio.read_audio_peak_latest(), app_.playlist.preview_playlist_peak_threshold.get(),
                     audio.preview_playlist_audio_hysteresis.get());
    // Only what changed is touched: a style sheet set is parsed anew, and this runs up
    // to a hundred times a second.
    const QString level = QString::number(reading.level, 'f', 2);
    if (meter_text->text() != level) meter_text->setText(level);
    if (meter_fill->width() != reading.bar_width) meter_fill->setGeometry(1, 1, reading.bar_width, 16);
    const QString fill = QString("QFrame { background: %1; border: 0; }").arg(qs(reading.bar_color));
    if (meter_fill->styleSheet() != fill) meter_fill->setStyleSheet(fill);
    const QString state = reading.over ? "TRIGGER" : "IDLE";
    if (peak_state->text() != state || peak_lamp->styleSheet().isEmpty()) {
        peak_state->setText(state);
        peak_lamp->setStyleSheet(QString("QFrame { background: %1; border: 1px solid %2; border-radius: 7px; }")
                                     .arg(reading.over ? "#ff5656" : "#3f4c5e", reading.over ? "#ff9a9a" : "#2a3a47"));
    }
    diagnostics_.observe_sends();
    schedule_meter();
}

void SettingsWindow::schedule_diagnostics() {
    diagnostics_after_id_ = app_.scheduler.after(500, [this] {
        diagnostics_after_id_ = 0;
        ignoring_failures([this] { diagnostics_tick(); });
    });
}

void SettingsWindow::diagnostics_tick() {
    for (const auto& [label, value] : diagnostics_.rows()) {
        auto it = diagnostics_values.find(label);
        if (it != diagnostics_values.end() && it->second->text() != QString::fromStdString(value)) {
            it->second->setText(QString::fromStdString(value));
        }
    }
    schedule_diagnostics();
}

void SettingsWindow::find_nodes() {
    const std::string target = trimmed_text(target_edit->text().toStdString());
    if (target != app_.output.target_ip.get()) app_.output.target_ip.set(target);
    found_nodes.clear();
    node_list->clear();
    node_list->show();
    node_status->show();
    std::string error;
    const bool started = finder.find(
        target,
        [this](const NodeSearch& search) {
            found_nodes = search.nodes;
            node_list->clear();
            for (const ArtNode& node : found_nodes) node_list->addItem(node_text(node));
            QString text = found_nodes.empty()
                               ? QString("No node answered.")
                               : QString("%1 node(s) answered; double-click one to use it.").arg(found_nodes.size());
            if (!search.note.empty()) text += " " + QString::fromStdString(search.note);
            node_status->setText(text);
            find_nodes_button->setEnabled(true);
        },
        error);
    if (!started) {
        node_status->setText("Find Nodes failed: " + QString::fromStdString(error));
        return;
    }
    find_nodes_button->setEnabled(false);
    node_status->setText(QString("Polling %1 for 2 s...").arg(QString::fromStdString(target)));
}

void SettingsWindow::use_node(int row) {
    if (row < 0 || row >= static_cast<int>(found_nodes.size())) return;
    const ArtNode& node = found_nodes[static_cast<std::size_t>(row)];
    app_.output.target_ip.set(node.ip);
    if (!node.universes.empty()) app_.output.universe.set(node.universes.front());
    app_.status.set("Art-Net target set to " + node.ip +
                    (node.universes.empty() ? "" : ", universe " + std::to_string(node.universes.front())) + ".");
}

void open_settings_window(Host& host) {
    host.popouts.open_popout(KEY, "Orvane Studio Settings / Output", "1160x760", true, [&host](QWidget* window) {
        window->setMinimumSize(1000, 680);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SettingsWindow(window, host, default_settings_commands(host.app),
                                             default_diagnostics_sources(host.app)));
    });
}

void install_settings_window_command(Host& host) {
    host.commands.set(Command::open_settings, [&host] { open_settings_window(host); });
}

}  // namespace orvane
