/*
 * Edits the audio input and its level shaping, and shows live what the peak detector makes of the
 * signal. The device list is rebuilt by fill_sound_inputs(), both on a refresh and when the audio
 * layer reports a finished listing. The meter is a chain of sound_meter_tick() calls: each takes
 * the latest peak, evaluates it with the current settings, shows the result and books the next.
 * The constructor starts neither, so the list stays empty until it is first filled and the meter
 * rests until its first tick is called from outside.
 */
#include "ui/settings/settings_sound_page.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "audio/sound_settings.h"
#include "console/app.h"
#include "console/diagnostics.h"
#include "core/guarded.h"
#include "ui/host/guarded_button.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/qt/text.h"
#include "ui/settings/settings_controls.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// The "2s" here stands for the 2000 ms given to auto_calibrate_audio(), so the two have to change
// together. The same text is put back on the button when calibration ends.
constexpr const char* CALIBRATE_TEXT = "Auto Calibrate (2s)";
constexpr const char* MISSING_TEXT = "Missing: looking for it";

}  // namespace

SettingsSoundPage::SettingsSoundPage(QWidget* parent, Host& host, Diagnostics& diagnostics)
    : QFrame(parent), app_(host.app), diagnostics_(diagnostics) {
    set_style(this, "PopoutBody.TFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    auto* box = panel(" SOUND REACTIVE SETTINGS ", this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->addWidget(text_label("Used by Playlist Sound Mode and optional Peak -> FX Speed.", box, "Note.TLabel"), 0, 0,
                    1, 4);
    add_input_row(grid, box);
    add_tuning_rows(grid, box);
    grid->addLayout(build_meter_row(box), 6, 0, 1, 4);
    grid->addLayout(build_actions(box, host), 7, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    column->addWidget(box);
    column->addStretch(1);
}

SettingsSoundPage::~SettingsSoundPage() {
    stop_timer();
    // The connected handler captures this page, while the audio monitor's signal can fire after
    // the page is gone; without the disconnect it would call into a destroyed object.
    app_.audio.inputs_listed.disconnect(listed_connection_);
}

void SettingsSoundPage::add_input_row(QGridLayout* grid, QWidget* box) {
    auto* input_row = new QWidget(box);
    auto* input_layout = new QHBoxLayout(input_row);
    input_layout->setContentsMargins(0, 0, 0, 0);
    input_combo = new QComboBox(input_row);
    input_combo->setFixedWidth(char_width(input_combo, 42));
    input_layout->addWidget(input_combo);
    input_layout->addWidget(guarded_button(input_row, "Refresh", app_, [this] { refresh_sound_inputs(); }));
    input_missing = text_label("", input_row, "Note.TLabel");
    input_layout->addWidget(input_missing);
    listed_connection_ =
        app_.audio.inputs_listed.connect([this] { guarded(app_, "Audio inputs", [this] { fill_sound_inputs(); }); });
    grid->addWidget(text_label("Input Device", box), 1, 0);
    grid->addWidget(input_row, 1, 1, 1, 3, Qt::AlignLeft);
}

// How the input's level is shaped and split into bands before the peak detector.
void SettingsSoundPage::add_tuning_rows(QGridLayout* grid, QWidget* box) {
    AudioMonitor& audio = app_.audio;
    form_row(grid, 2, 0, "Gain", double_spin(box, AUDIO_GAIN_RANGE, 0.1, 1, audio.preview_playlist_audio_gain));
    form_row(grid, 2, 2, "Threshold",
             double_spin(box, PEAK_THRESHOLD_RANGE, 0.01, 2, app_.playlist.preview_playlist_peak_threshold));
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
}

QHBoxLayout* SettingsSoundPage::build_meter_row(QWidget* box) {
    auto* meter_row = new QHBoxLayout();
    meter_row->addWidget(text_label("Live Peak", box));
    meter_bar = new QFrame(box);
    // The two extra pixels leave a one-pixel edge on either side: the fill starts at (1, 1) and is
    // 16 high in a bar of 18, so a fill of METER_BAR_WIDTH just reaches the right edge.
    meter_bar->setFixedSize(METER_BAR_WIDTH + 2, 18);
    set_style(meter_bar, "MeterBar.TFrame");
    // The fill is a child of the bar without a layout, which leaves show_reading() free to set its
    // width by hand.
    meter_fill = new QFrame(meter_bar);
    meter_fill->setGeometry(1, 1, 0, 16);
    meter_row->addWidget(meter_bar);
    meter_text = text_label("0.00", box, "Reading.TLabel");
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
    return meter_row;
}

QHBoxLayout* SettingsSoundPage::build_actions(QWidget* box, Host& host) {
    auto* actions = new QHBoxLayout();
    calibrate_button = new QPushButton(CALIBRATE_TEXT, box);
    connect(calibrate_button, &QPushButton::clicked, this,
            [this] { guarded(app_, "Auto Calibrate", [this] { run_auto_calibration(); }); });
    actions->addWidget(calibrate_button);
    actions->addWidget(save_main_config_button(box, host));
    actions->addStretch(1);
    return actions;
}

// The devices are listed on the audio layer's thread: the list shows what was last
// found, and fills in anew when the listing is done.
void SettingsSoundPage::refresh_sound_inputs() {
    // Filling first also makes sure the combo has its entries and its binding before the new
    // listing arrives.
    fill_sound_inputs();
    app_.audio.refresh_audio_inputs();
}

void SettingsSoundPage::fill_sound_inputs() {
    AudioMonitor& audio = app_.audio;
    // The stored input is added to this local list alone. With A and B found and C stored, the
    // combo offers A, B and C, with C selected.
    std::vector<std::string> names = audio.listed_input_names();
    const std::string current = audio.preview_playlist_audio_input.get();
    // A stored input that is not there stays the choice: it opens when it comes back.
    if (std::find(names.begin(), names.end(), current) == names.end()) names.push_back(current);
    {
        // Clearing and refilling moves the current entry. Once the combo is bound, those moves
        // could be taken for the operator's choice and overwrite the stored input.
        QSignalBlocker quiet(input_combo);
        input_combo->clear();
        for (const std::string& name : names) input_combo->addItem(qt_text(name));
        input_combo->setCurrentText(qt_text(current));
    }
    show_missing();
    // This method runs again after each listing, but the binding must be made once or the handlers
    // would pile up. The mark is kept on the combo itself, and binding waits until the first fill
    // has given it entries.
    if (input_combo->property("orvane_bound").toBool()) return;
    input_combo->setProperty("orvane_bound", true);
    bind_combo(input_combo, audio.preview_playlist_audio_input);
}

void SettingsSoundPage::show_missing() {
    const QString text = app_.audio.audio_input_missing() ? MISSING_TEXT : "";
    if (input_missing->text() != text) input_missing->setText(text);
}

void SettingsSoundPage::run_auto_calibration() {
    // Disabled before the run starts, so a second click cannot begin another calibration while
    // this one is measuring.
    calibrate_button->setEnabled(false);
    calibrate_button->setText("Calibrating...");
    // The window may close before the two seconds are over: the completion then finds
    // no button and leaves it.
    QPointer<QPushButton> button = calibrate_button;
    // The completion captures the guarded button pointer and not this page, which may no longer
    // exist when it is called.
    app_.audio.auto_calibrate_audio(2000, [button] {
        if (!button) return;
        button->setEnabled(true);
        button->setText(CALIBRATE_TEXT);
    });
}

void SettingsSoundPage::stop_timer() {
    // Zero means that no tick is booked, so the destructor may call this whether or not the meter
    // was ever started.
    if (meter_after_id_) app_.scheduler.cancel(meter_after_id_);
    meter_after_id_ = 0;
}

void SettingsSoundPage::schedule_meter() {
    // The stored interval is kept within bounds: 5 becomes 10 ms and 1000 becomes 250 ms. It is
    // read afresh for each booking, so a changed setting takes effect from the next one.
    const int poll = std::clamp(app_.playlist.preview_playlist_peak_poll_ms.get(), 10, 250);
    meter_after_id_ = app_.scheduler.after(poll, [this] {
        // The fired timer's id is forgotten first, so that stop_timer() does not cancel a spent
        // one; sound_meter_tick() stores the new id.
        meter_after_id_ = 0;
        ignoring_failures([this] { sound_meter_tick(); });
    });
}

void SettingsSoundPage::sound_meter_tick() {
    AudioMonitor& audio = app_.audio;
    // Asking costs nothing: a missing input is looked for by the monitor, once a second.
    if (!audio.audio_stream_open()) audio.start_audio_peak_monitor();
    show_missing();
    // Threshold and hysteresis are read on each tick, so turning their spin boxes shows in the
    // meter at the next reading.
    show_reading(meter.update(audio.read_audio_peak_latest(), app_.playlist.preview_playlist_peak_threshold.get(),
                              audio.preview_playlist_audio_hysteresis.get()));
    // Sends are observed at the meter's pace, so these calls from the page stop when its timer
    // does.
    diagnostics_.observe_sends();
    // Booked last, so the interval counts from the end of this tick and a slow tick delays the
    // next one instead of overlapping it.
    schedule_meter();
}

// Only what changed is touched: a style sheet set is parsed anew, and this runs up to a
// hundred times a second.
void SettingsSoundPage::show_reading(const MeterReading& reading) {
    // The rounded texts are compared, not the raw levels: 0.501 and 0.504 both give "0.50", and
    // the label is left alone.
    const QString level = QString::number(reading.level, 'f', 2);
    if (meter_text->text() != level) meter_text->setText(level);
    if (meter_fill->width() != reading.bar_width) meter_fill->setGeometry(1, 1, reading.bar_width, 16);
    set_fill(meter_fill, qt_text(reading.bar_color));
    const QString state = reading.over ? "TRIGGER" : "IDLE";
    if (peak_state->text() != state) peak_state->setText(state);
    set_style(peak_lamp, reading.over ? "PeakTrigger.TFrame" : "PeakIdle.TFrame");
}

}  // namespace orvane
