/*
 * Builds three rows of timing fields over the editor's working values. The default lengths and the
 * peak settings only write to the editor and take effect elsewhere once committed. Mode and BPM
 * act at once: a choice goes straight to the running playlist or the tempo, and a change made
 * there comes back into the widget. Signals are blocked wherever a widget merely follows a value,
 * so that showing it does not set it again.
 */
#include "ui/cues/cue_playlist_timing.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "console/app.h"
#include "playlist/playlist_editor.h"
#include "ui/host/guarded_command.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"

namespace orvane {

CuePlaylistTiming::CuePlaylistTiming(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor,
                                     std::function<void()> mode_changed)
    : app_(app), editor_(editor), mode_changed_(std::move(mode_changed)) {
    // The rows are built in the order they appear, and each creates the widgets that
    // show_working_values() later fills, so that method needs all three.
    column->addLayout(defaults_row(pane));
    column->addLayout(mode_row(pane));
    column->addLayout(peaks_row(pane));
}

void CuePlaylistTiming::show_working_values() {
    // Left unblocked, unlike the fields below: a differing mode runs the box's change handler,
    // which hands it to the playlist and calls mode_changed_.
    mode_->setCurrentText(qt_text(playlist_mode_text(editor_.mode)));
    // Quiet: the fields follow the working values, they do not set them again.
    const QSignalBlocker quiet_ms(default_ms_), quiet_beats(default_beats_), quiet_threshold(threshold_),
        quiet_cooldown(cooldown_), quiet_smooth(smooth_);
    // A spin box holds a value to its range. With signals blocked the editor keeps its own: a
    // working 50 ms shows as 100 while the editor still has 50.
    default_ms_->setValue(editor_.default_ms);
    default_beats_->setValue(editor_.default_beats);
    threshold_->setValue(editor_.peak_threshold);
    cooldown_->setValue(editor_.peak_cooldown_ms);
    smooth_->setValue(editor_.peak_smooth_ms);
}

QHBoxLayout* CuePlaylistTiming::defaults_row(QWidget* pane) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Default ms", pane));
    default_ms_ = new QSpinBox(pane);
    default_ms_->setRange(100, 60000);
    // Set before the signal is connected, so building the row writes nothing back to the editor.
    default_ms_->setValue(editor_.default_ms);
    QObject::connect(default_ms_, &QSpinBox::valueChanged, pane, [this](int v) { editor_.default_ms = v; });
    row->addWidget(default_ms_);
    row->addWidget(new QLabel("Default beats", pane));
    default_beats_ = new QDoubleSpinBox(pane);
    default_beats_->setRange(0.25, 64.0);
    default_beats_->setSingleStep(0.25);
    default_beats_->setValue(editor_.default_beats);
    QObject::connect(default_beats_, &QDoubleSpinBox::valueChanged, pane,
                     [this](double v) { editor_.default_beats = v; });
    row->addWidget(default_beats_);
    row->addStretch(1);
    return row;
}

QHBoxLayout* CuePlaylistTiming::mode_row(QWidget* pane) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Mode", pane));
    mode_ = new QComboBox(pane);
    // These texts must match what playlist_mode_text() returns, since setCurrentText() on a box
    // that is not editable ignores a text it does not list.
    mode_->addItems({"ms", "bpm", "sound"});
    mode_->setCurrentText(qt_text(playlist_mode_text(editor_.mode)));
    // The box shows the mode the steps run in: a choice takes over at once, and a mode
    // set elsewhere (a configuration load, Reset From Config) shows here.
    QObject::connect(mode_, &QComboBox::currentTextChanged, pane, [this](const QString& text) {
        // A text that does not parse counts as ms.
        editor_.mode = parse_playlist_mode(std_text(text)).value_or(PlaylistMode::ms);
        guarded(app_, "Playlist mode", [&] { app_.playlist.preview_playlist_mode.set(editor_.mode); });
        mode_changed_();
    });
    follow<PlaylistMode>(mode_, app_.playlist.preview_playlist_mode, [this](const PlaylistMode& mode) {
        // The working mode follows even when the box already shows it, so the next commit does not
        // bring an older mode back.
        editor_.mode = mode;
        const QString text = qt_text(playlist_mode_text(mode));
        // A choice made in the box ends here when it comes round, as its own handler has already
        // called mode_changed_.
        if (mode_->currentText() == text) return;
        // Blocked so the handler above does not set the mode a second time; that also skips its
        // mode_changed_ call, which is therefore made by hand below.
        QSignalBlocker quiet(mode_);
        mode_->setCurrentText(text);
        mode_changed_();
    });
    row->addWidget(mode_);
    row->addWidget(new QLabel("BPM", pane));
    auto* bpm = new QDoubleSpinBox(pane);
    bpm->setRange(30.0, 300.0);
    bpm->setSingleStep(0.1);
    // Typing 128.5 reports one value when the entry is finished, not 128 on the way.
    bpm->setKeyboardTracking(false);
    follow<double>(bpm, app_.tempo.global_bpm, [bpm](const double& v) {
        // The box rounds to two decimals. Unblocked, a tempo of 128.347 would be shown as 128.35
        // and sent back as the new tempo.
        QSignalBlocker quiet(bpm);
        bpm->setValue(v);
    });
    // The tempo is set directly, without passing through the editor.
    QObject::connect(bpm, &QDoubleSpinBox::valueChanged, pane, [this](double v) { app_.tempo.set_global_bpm(v); });
    row->addWidget(bpm);
    auto* tap = new QPushButton("Tap", pane);
    tap->setFocusPolicy(Qt::NoFocus);
    QObject::connect(tap, &QPushButton::clicked, pane, [this] { guarded(app_, "Tap", [&] { app_.tempo.tap_bpm(); }); });
    row->addWidget(tap);
    row->addStretch(1);
    return row;
}

QHBoxLayout* CuePlaylistTiming::peaks_row(QWidget* pane) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Peak Thr", pane));
    threshold_ = new QDoubleSpinBox(pane);
    threshold_->setRange(0.01, 1.0);
    threshold_->setSingleStep(0.01);
    threshold_->setValue(editor_.peak_threshold);
    QObject::connect(threshold_, &QDoubleSpinBox::valueChanged, pane, [this](double v) { editor_.peak_threshold = v; });
    row->addWidget(threshold_);
    // whole() keeps a reference to the field given here, so edits land in the editor without a
    // handler of their own.
    cooldown_ = whole(pane, row, "Cooldown", 50, 5000, editor_.peak_cooldown_ms);
    smooth_ = whole(pane, row, "Smooth Out", 10, 5000, editor_.peak_smooth_ms);
    row->addStretch(1);
    return row;
}

// Makes a labelled spin box for a whole number, bound to field for as long as the box lives. The
// field must therefore outlive it: pass a member of the editor, never a local variable.
QSpinBox* CuePlaylistTiming::whole(QWidget* pane, QHBoxLayout* row, const char* label, int low, int high, int& field) {
    row->addWidget(new QLabel(label, pane));
    auto* spin = new QSpinBox(pane);
    spin->setRange(low, high);
    spin->setSingleStep(10);
    // Set before connecting, so a value outside low to high is shown at the nearest limit while
    // field stays as it was until the operator changes it.
    spin->setValue(field);
    QObject::connect(spin, &QSpinBox::valueChanged, pane, [&field](int v) { field = v; });
    row->addWidget(spin);
    return spin;
}

}  // namespace orvane
