/*
 * Lays out a row for each effect, with two trigger buttons and six auto-trigger settings, and a
 * tempo row below. Clicks on the trigger buttons are caught by an event filter, which hands them
 * to the app's triggers or to MIDI learning. The press does not recolour a button; update_buttons
 * does, from the output switch in the profile. The setting cells edit the shared auto-trigger
 * records directly, and the number fields also follow changes made to those records elsewhere.
 */
#include "ui/live/effect_trigger_strip.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "console/app.h"
#include "core/guarded.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/midi_mapping_tip.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// The title is only shown; the key finds the effect's auto record, its output switch and its entry
// in the buttons map, and goes into the target that MIDI learning uses. The two can differ, as
// with Wave and wave_x.
struct StripRow {
    const char* title;
    const char* key;
};
constexpr StripRow STRIP_ROWS[] = {{"Color Flow", "color_flow"},
                                   {"Gradient", "gradient"},
                                   {"Wave", "wave_x"},
                                   {"Auto Scale", "scale"},
                                   {"Strobe", "strobe"}};

const char* trigger_button_style(bool on) {
    return on ? "TriggerOn.TButton" : "TriggerOff.TButton";
}

// The mouse on one trigger button: a press (and for Trigger the release) goes to the
// effect target, or arms learning; the button's own click never runs.
class TriggerPress : public QObject {
public:
    // The button is the parent, so the filter is deleted with it. The strings are kept as copies
    // because the caller's may be temporaries.
    TriggerPress(QPushButton* button, App& app, int fixture, std::string key, std::string mode, std::string label)
        : QObject(button),
          app_(app),
          fixture_(fixture),
          key_(std::move(key)),
          mode_(std::move(mode)),
          label_(std::move(label)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Everything else, painting and hovering included, goes on to the button untouched.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const std::string target = EffectTriggers::effect_trigger_target(fixture_, key_, mode_);
        // Qt does not support exceptions that leave an event handler, so the work runs inside this
        // wrapper. The returns inside leave only the lambda, and the filter's own return value is
        // still decided below.
        ignoring_failures([&] {
            if (mouse->button() == Qt::RightButton) {
                // Only the press arms learning; the right button's release and double click do
                // nothing but are still consumed.
                if (type == QEvent::MouseButtonPress) app_.midi.start_midi_learn(target, label_);
                return;
            }
            if (mouse->button() != Qt::LeftButton) return;
            // Qt reports the second of two quick clicks as a double click instead of a press.
            // Counting it as a press keeps fast tapping from losing every other hit.
            const bool press = type != QEvent::MouseButtonRelease;
            if (press) {
                // When learning takes the press, the effect must not fire as well.
                if (app_.midi.maybe_learn_control(target, label_)) return;
                app_.triggers.trigger_effect_button(fixture_, key_, mode_, true);
            } else if (mode_ == "piano" && !app_.midi.midi_learn_pick_mode.get()) {
                // Only piano mode needs the release, to end the pulse; a toggle has done its work
                // on the press. In pick mode the release is dropped, so picking a control does not
                // send an off to the effect.
                app_.triggers.trigger_effect_button(fixture_, key_, mode_, false);
            }
        });
        // Returning true keeps the left and right button from QPushButton, which therefore never
        // goes down or emits clicked. Other mouse buttons pass through.
        return mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton;
    }

private:
    App& app_;
    int fixture_;
    std::string key_;
    std::string mode_;
    std::string label_;
};

// A real spin box on an observable; the operator's value is taken as typed (every
// reader clamps it), and only once editing is done.
QDoubleSpinBox* real_spin(QWidget* parent, Observable<double>& value, double low, double high, double step,
                          int decimals) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setRange(low, high);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    // Without tracking, valueChanged waits for Enter, a step or loss of focus, so typing 120 does
    // not send 1 and 12 on the way.
    spin->setKeyboardTracking(false);
    follow<double>(spin, value, [spin](const double& v) {
        // NaN and infinity leave the field as it was, and a difference below 1e-9 counts as no
        // change.
        if (!std::isfinite(v) || std::abs(spin->value() - v) < 1e-9) return;
        // The spin box rounds to its decimals and clamps to its range. With signals blocked that
        // shown value is not written back: 0.333 appears as 0.33 in a two-decimal field while the
        // observable keeps 0.333.
        const QSignalBlocker quiet(spin);
        spin->setValue(v);
    });
    // The observable is captured by reference, so it must outlive the spin box.
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [&value](double v) { value.set(v); });
    return spin;
}

QComboBox* choice(QWidget* parent, Observable<std::string>& value, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setEditable(false);
    bind_combo(combo, value);
    return combo;
}

// What each automatic setting of a row does, in the order of the strip's columns.
struct ColumnHelp {
    const char* heading;
    const char* what;
    const char* keys;
};
// Read by the same index as the cells array in add_effect_row, so the order and the number of
// entries must match it; a missing entry would be read past the end.
constexpr ColumnHelp COLUMN_HELP[] = {
    {"Mode", "How the effect fires on its own: by hand only, on the beat, or on sound peaks", "Up/Down choose"},
    {"BPMx", "Beats between pulses in bpm mode", "type a number, Up/Down step"},
    {"Peak", "Sound level (0.01-1) that fires a pulse in peak mode", "type a number, Up/Down step"},
    {"Band", "Which part of the sound the peaks are heard in", "Up/Down choose"},
    {"Cool s", "Seconds after a peak pulse before the next may fire", "type a number, Up/Down step"},
    {"Rel s", "Seconds a pulse lets the effect out", "type a number, Up/Down step"},
};

QLabel* heading(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    set_style(label, "StripHeading.TLabel");
    return label;
}

}  // namespace

EffectTriggerStrip::EffectTriggerStrip(QWidget* parent, App& app, FixtureModel& model)
    : QGroupBox(" EFFECT TRIGGERS ", parent), app_(app), model_(model) {
    set_style(this, "Panel.TLabelframe");
    setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(3);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    column->addLayout(grid);

    grid->addWidget(heading(this, "Effect"), 0, 0);
    // Columns 1 and 2 hold the On/Off and Trigger buttons, which have no heading, so the settings
    // start at 3.
    int header_column = 3;
    for (const char* title : {"Mode", "BPMx", "Peak", "Band", "Cool s", "Rel s"}) {
        grid->addWidget(heading(this, title), 0, header_column++);
    }
    int row = 1;
    for (const StripRow& entry : STRIP_ROWS) add_effect_row(grid, row++, entry.title, entry.key);
    // Every fixture's records exist once any strip is built, in strip order.
    for (int f = 0; f < FIXTURE_COUNT; ++f) {
        for (std::string_view key : EFFECT_STRIP_ORDER)
            app_.triggers.effect_trigger_auto.ensure_effect_auto_config(f, key);
    }
    add_tempo_row(column);
    // The buttons are created in the off style; this call, with its empty key, gives each the
    // state in force.
    update_buttons();
}

QPushButton* EffectTriggerStrip::trigger_button(const QString& text, const std::string& key, const std::string& mode,
                                                const std::string& label, int characters) {
    auto* button = new QPushButton(text, this);
    button->setMinimumWidth(char_width(button, characters) + 8);
    set_style(button, trigger_button_style(false));
    button->installEventFilter(new TriggerPress(button, app_, model_.index, key, mode, label));
    return button;
}

void EffectTriggerStrip::add_effect_row(QGridLayout* grid, int row, const char* title, const std::string& key) {
    // The cells below keep references to this record's members, so it must stay at the same
    // address while the strip lives, also when records for other fixtures are added later.
    EffectAutoConfig& config = app_.triggers.effect_trigger_auto.ensure_effect_auto_config(model_.index, key);
    grid->addWidget(new QLabel(title, this), row, 0);
    const std::string label = model_.name + " " + title + " ";
    QPushButton* on_off = trigger_button("On/Off", key, "toggle", label + "On/Off", 9);
    QPushButton* pulse = trigger_button("Trigger", key, "piano", label + "Trigger", 8);
    grid->addWidget(on_off, row, 1);
    grid->addWidget(pulse, row, 2);
    buttons[key] = {on_off, pulse};

    // The order here decides both the column and the help text of each cell.
    QWidget* cells[] = {choice(this, config.mode, {"manual", "bpm", "peak"}),
                        real_spin(this, config.bpm_mult, 0.25, 16.0, 0.25, 2),
                        real_spin(this, config.peak_threshold, 0.01, 1.0, 0.01, 2),
                        choice(this, config.peak_band, {"full", "low", "mid", "high"}),
                        real_spin(this, config.peak_cooldown_s, 0.05, 5.0, 0.05, 2),
                        real_spin(this, config.release_s, 0.03, 7.0, 0.01, 2)};
    for (std::size_t c = 0; c < std::size(cells); ++c) {
        const ColumnHelp& help = COLUMN_HELP[c];
        set_control_help(cells[c], {qt_text(label) + help.heading, help.what, help.keys});
        // Index 2, the peak threshold, lands in grid column 5, under the Peak heading, and takes
        // COLUMN_HELP[2].
        grid->addWidget(cells[c], row, static_cast<int>(c) + 3);
    }
    set_control_help(on_off, {qt_text(label) + "On/Off",
                              "Lets the effect's channel out, or holds it at 0",
                              {},
                              EffectTriggers::effect_trigger_target(model_.index, key, "toggle")});
    set_control_help(pulse, {qt_text(label) + "Trigger",
                             "Lets the effect out while held",
                             {},
                             EffectTriggers::effect_trigger_target(model_.index, key, "piano")});
    // The lambda copies the key because the parameter refers to a temporary string made by the
    // constructor's call, which is gone by the time the tip asks for its target.
    tell_midi_mapping(on_off, app_,
                      [this, key] { return EffectTriggers::effect_trigger_target(model_.index, key, "toggle"); });
    tell_midi_mapping(pulse, app_,
                      [this, key] { return EffectTriggers::effect_trigger_target(model_.index, key, "piano"); });
}

void EffectTriggerStrip::add_tempo_row(QVBoxLayout* column) {
    auto* tempo_row = new QHBoxLayout();
    column->addLayout(tempo_row);
    tempo_row->addWidget(heading(this, "Global BPM"));
    // The tempo belongs to the app, not to this fixture: an edit here reaches the strips of the
    // other fixtures, and a changed global_bpm shows up here through the same follower.
    bpm_spin = real_spin(this, app_.tempo.global_bpm, 30.0, 300.0, 0.1, 2);
    bpm_spin->setMinimumWidth(char_width(bpm_spin, 8) + 24);
    set_control_help(bpm_spin, {"Global BPM", "The tempo beat-mode triggers pulse on", "type a number, Up/Down step"});
    tempo_row->addWidget(bpm_spin);
    auto* tap = new QPushButton("Tap", this);
    make_learnable_button(
        tap, app_, "action:tap_effect_bpm", "Effect Tap BPM", [this] { app_.tempo.tap_effect_bpm(); }, true);
    set_control_help(tap, {"Tap", "Tap on the beat a few times to set the tempo", {}, "action:tap_effect_bpm"});
    tempo_row->addWidget(tap);
    tempo_row->addStretch(1);
}

// Both buttons of an effect take the same style, since they act on one output switch. A key that
// has no row in this strip changes nothing.
void EffectTriggerStrip::update_buttons(const std::string& changed_key) {
    for (const auto& [key, pair] : buttons) {
        if (!changed_key.empty() && key != changed_key) continue;
        const char* style = trigger_button_style(app_.profile.effect_output_enabled(model_.index, key));
        for (QPushButton* button : {pair.on_off, pair.trigger}) set_style(button, style);
    }
}

}  // namespace orvane
