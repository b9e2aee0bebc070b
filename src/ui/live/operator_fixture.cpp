/*
 * Builds one fixture's control page and keeps it in step with the model and the DMX output.
 * Controls write to the model by channel key, and remember files each channel control under its
 * key so that it can be found, bound again after a profile switch and given a held note. Redraws
 * take two routes: refresh forces everything, while refresh_output_boxes, which the monitor cycle
 * also calls, builds one output frame and touches only what differs from it. The constructor must
 * finish the panels before the first refresh, since that uses the trigger strip, the text boxes
 * and the preview they create.
 */
#include "ui/live/operator_fixture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "console/app.h"
#include "core/channel_hold.h"
#include "ui/live/effect_trigger_strip.h"
#include "ui/live/fixture_box_texts.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/held_note.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/mini_slider.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"

namespace orvane {

OperatorFixture::OperatorFixture(QWidget* master, App& owner, FixtureModel& fixture)
    : QFrame(master), app(owner), model(fixture) {
    set_style(this, "Card.TFrame");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SafeScrollFrame(this);
    outer->addWidget(scroll);
    QWidget* inner = scroll->inner();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    // The column layout must already be on inner, as the top row adds itself through
    // parent->layout().
    build_top_row(inner);

    auto* grid = new QGridLayout();
    grid->setSpacing(4);
    column->addLayout(grid, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The controls get four parts of the spare height and the preview and status row gets one.
    grid->setRowStretch(0, 4);
    grid->setRowStretch(1, 1);
    grid->addWidget(build_pattern_panel(inner), 0, 0);
    grid->addWidget(build_effects_panel(inner), 0, 1);
    grid->addWidget(build_preview_panel(inner), 1, 0);
    grid->addWidget(build_status_panel(inner), 1, 1);
    refresh();
}

// Sliders given a lock show a lock switch tied to that flag in the model. The pattern slider
// passes none and keeps add_slider's defaults.
QGroupBox* OperatorFixture::build_pattern_panel(QWidget* parent) {
    QGroupBox* pattern = panel(parent, " PATTERN / POSITION ");
    add_bounded(pattern, "Style Range", "group", range_presets("group"));
    add_slider(pattern, "Pattern #", "graphic");
    add_slider(pattern, "Size", "size", true, &model.lock_size);
    add_slider(pattern, "X Position", "x_pos", true, &model.lock_x);
    add_slider(pattern, "Y Position", "y_pos", true, &model.lock_y);
    add_slider(pattern, "Rotate", "rot_center", true, &model.lock_rotate);
    add_slider(pattern, "X Scale", "rot_x", true, &model.lock_rot_x);
    add_slider(pattern, "Y Scale", "rot_y", true, &model.lock_rot_y);
    add_slider(pattern, "Master", "master", true, &model.lock_master);
    // addStretch belongs to QBoxLayout, not QLayout, hence the cast. It holds because panel()
    // gives each box a QVBoxLayout, so a change of layout type there must be followed here.
    static_cast<QVBoxLayout*>(pattern->layout())->addStretch(1);
    return pattern;
}

QGroupBox* OperatorFixture::build_effects_panel(QWidget* parent) {
    QGroupBox* effects = panel(parent, " EFFECTS / MOTION ");
    add_bounded(effects, "Color Flow", "color_flow", range_presets("color_flow"));
    BoundedRangeSlider* gradient = add_bounded(effects, "Gradient", "gradient", range_presets("gradient"));
    // Under 16CH the projector has no gradient channel: the control keeps showing 0.
    connect(gradient->scale(), &QSlider::valueChanged, this, [this] {
        if (!model.has("gradient")) model.show("gradient");
    });
    add_slider(effects, "Wave", "wave_x");
    add_slider(effects, "Auto Scaling", "scale");
    add_slider(effects, "Strobe", "strobe");
    effects->layout()->addWidget(add_audio_gain_slider(effects));
    effect_trigger_area_ = new QWidget(effects);
    auto* trigger_layout = new QVBoxLayout(effect_trigger_area_);
    trigger_layout->setContentsMargins(0, 0, 0, 0);
    effects->layout()->addWidget(effect_trigger_area_);
    // The strip sits in an area of its own, with its own layout, so its place between the audio
    // row and the closing stretch is fixed.
    effect_triggers_ = new EffectTriggerStrip(effect_trigger_area_, app, model);
    trigger_layout->addWidget(effect_triggers_);
    static_cast<QVBoxLayout*>(effects->layout())->addStretch(1);
    return effects;
}

QGroupBox* OperatorFixture::build_preview_panel(QWidget* parent) {
    QGroupBox* small_preview = panel(parent, " SMALL LIVE PREVIEW ");
    small_preview->layout()->setContentsMargins(4, 4, 4, 4);
    preview = new PatternPreview(small_preview, 300, 130);
    // Drawn for 300 x 130 and scaled to the panel it fills.
    preview->setMinimumSize(300, 130);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit. With the Expanding policy the preview
    // takes all the room the panel has, and the minimum above keeps it from shrinking below the
    // size it is drawn for.
    preview->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    small_preview->layout()->addWidget(preview);
    return small_preview;
}

QGroupBox* OperatorFixture::build_status_panel(QWidget* parent) {
    QGroupBox* boxes = panel(parent, " STATUS / OUTPUT / PATCH ");
    status_tabs = new QTabWidget(boxes);
    // The last argument is a height in text lines, not pixels.
    info_text = make_scrolled_text(status_tabs, 14);
    out_text = make_scrolled_text(status_tabs, 8);
    patch_text = make_scrolled_text(status_tabs, 8);
    status_tabs->addTab(info_text, "Status");
    status_tabs->addTab(out_text, "Output");
    status_tabs->addTab(patch_text, "Patch");
    boxes->layout()->addWidget(status_tabs);
    return boxes;
}

// Callers add their controls through the box's layout(), so the layout made here is part of what
// this method promises.
QGroupBox* OperatorFixture::panel(QWidget* parent, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    set_style(box, "Panel.TLabelframe");
    box->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(1);
    return box;
}

// Asks only while the output is armed; otherwise the answer is yes without a dialog. The word
// passed in is used twice: for "Blackout" on a fixture named "Left", the title is "Left Blackout"
// and the question starts "Blackout rewrites every value of Left".
bool OperatorFixture::may_change_page(const std::string& what) {
    if (!app.output.armed().get()) return true;
    return app.dialogs.ask_yes_no(model.name + " " + what, what + " rewrites every value of " + model.name +
                                                               " while the output is ARMED. Go on?");
}

// Default and Blackout both pass through may_change_page, and a "no" leaves the model as it was.
// The check sits in these methods rather than in a click handler, so it also applies when the
// learnable button's command is run.
void OperatorFixture::default_page() {
    if (may_change_page("Default")) model.default_visible();
}

void OperatorFixture::blackout_page() {
    if (may_change_page("Blackout")) model.blackout();
}

void OperatorFixture::build_top_row(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    parent->layout()->addWidget(row);

    auto* enabled = new QCheckBox("Enabled", row);
    set_control_help(enabled, {qt_text(model.name) + " Enabled", "Off: the fixture's channels go out at 0"});
    // The switch and the address are plain observables on the model, so each handler sets its
    // value first and then calls changed() to announce it. Without that call, code that waits for
    // the model's change notice would not hear of the edit.
    bind_check(enabled, model.enabled, [this](bool on) {
        model.enabled.set(on);
        model.changed();
    });
    layout->addWidget(enabled);

    layout->addWidget(new QLabel("Address", row));
    auto* address = new QSpinBox(row);
    // A DMX universe has 512 channels, counted from 1.
    address->setRange(1, 512);
    address->setFixedWidth(char_width(address, 7) + 24);
    bind_spin(address, model.start_var, [this](int value) {
        model.start_var.set(value);
        model.changed();
    });
    set_control_help(address, {qt_text(model.name) + " Address", "The fixture's first DMX channel (1-512)",
                               "type a number, Up/Down step"});
    layout->addWidget(address);

    const std::string index = std::to_string(model.index);
    // Captures row and layout by reference, so this helper must stay local to the function. The
    // commands it is given are moved into the learnable button and capture only this, which
    // remains valid after the function returns.
    const auto button = [&](const QString& text, std::function<void()> command, const std::string& target,
                            const std::string& label) {
        auto* b = new QPushButton(text, row);
        make_learnable_button(b, app, target, label, std::move(command));
        layout->addWidget(b);
        return b;
    };
    button(
        "Default", [this] { default_page(); }, "action:fixture_default_" + index, model.name + " Default");
    button(
        "Center", [this] { model.center(); }, "action:fixture_center_" + index, model.name + " Center");
    button(
        "Blackout", [this] { blackout_page(); }, "action:fixture_blackout_" + index, model.name + " Blackout");
    // This target and the sound toggle's carry no fixture index, unlike the three before them.
    // Both commands act on the whole app, so the buttons on all fixture pages share one id for
    // each.
    button(
        "Random", [this] { app.looks.cue_random_main_style_motion(); }, "action:random_main_style_motion",
        "Random Main Style + FX/Motion");
    random_sound_button = button(
        random_sound_button_text, [this] { app.looks.toggle_randomize_effect_sound(); }, "action:toggle_random_sound",
        "Toggle Sound Random");
    random_sound_button->setMinimumWidth(char_width(random_sound_button, 13) + 16);
    // The colour comes from the shared observable rather than from the click, so the button on
    // each fixture page shows the same state, whichever page or other code changed it.
    follow<bool>(random_sound_button, app.sound.randomize_effect_sound, [this](const bool& on) {
        set_style(random_sound_button, on ? "SoundRandomOn.TButton" : "SoundRandomOff.TButton");
    });

    layout->addSpacing(12);
    auto* config = new QPushButton("Fixture Config", row);
    connect(config, &QPushButton::clicked, this, [this] {
        // Tested at the click, because the callback is assigned from outside after the constructor
        // has run. While it is empty, the button does nothing.
        if (open_fixture_config) open_fixture_config();
    });
    layout->addWidget(config);
    layout->addStretch(1);
}

// One key may have several controls, so each call appends to the key's list. The entry does not
// keep the display alive: rebind_model_widgets has to lock it first, so the widget or another
// holder must own it.
void OperatorFixture::remember(const std::string& key, QWidget* widget, std::shared_ptr<ChannelDisplay> display) {
    display->bind(model, key);
    _key_widgets[key].push_back({widget, display});
}

MiniSlider* OperatorFixture::add_slider(QWidget* parent, const QString& label, const std::string& key, bool show_lock,
                                        Observable<bool>* lock) {
    // The slider starts from the model's present value and writes back through model.set. Its
    // learn id is built from index and key, so "size" on the fixture with index 2 becomes
    // "fixture:2:size"; renaming a key changes that id.
    auto* slider = new MiniSlider(
        parent, label, model.get(key), [this, key](int value) { model.set(key, value); }, show_lock, lock,
        "fixture:" + std::to_string(model.index) + ":" + key, model.name + " " + std_text(label), &app);
    parent->layout()->addWidget(slider);
    remember(key, slider, slider->display(true));
    return slider;
}

BoundedRangeSlider* OperatorFixture::add_bounded(QWidget* parent, const QString& label, const std::string& key,
                                                 std::span<const NamedRange> ranges, bool show_lock,
                                                 Observable<bool>* lock) {
    // Unlike add_slider, this passes the model and the key themselves, so the control does its own
    // reading and writing.
    auto* slider = new BoundedRangeSlider(parent, label, app, model, key, ranges, {}, show_lock, lock);
    parent->layout()->addWidget(slider);
    remember(key, slider, slider->display());
    return slider;
}

QPlainTextEdit* OperatorFixture::make_scrolled_text(QWidget* parent, int height) {
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setFrameShape(QFrame::NoFrame);
    QFont font("Consolas", 10);
    // Where Consolas is not installed, the hint makes Qt pick another fixed-width font, so text
    // lined up in columns stays aligned. NoWrap above serves the same end.
    font.setStyleHint(QFont::Monospace);
    text->setFont(font);
    set_style(text, "StatusBox.TText");
    const QFontMetrics metrics(font);
    // Lines times line spacing, plus the document margin above and below, plus 4 spare pixels.
    // With a spacing of 16 and a margin of 4, 8 lines give 128 + 8 + 4 = 140 pixels.
    text->setFixedHeight(metrics.lineSpacing() * height + 2 * static_cast<int>(text->document()->documentMargin()) + 4);
    return text;
}

// The gain is a double shared by the whole app, while a slider holds integers, so the slider works
// in hundredths: position 150 is a gain of 1.50. Moves go to the observable, and the observable's
// changes come back to the slider and the label, which keeps the row on each fixture page equal.
QWidget* OperatorFixture::add_audio_gain_slider(QWidget* parent) {
    auto* row = new QFrame(parent);
    set_style(row, "ControlRow.TFrame");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel("Audio", row);
    name->setFixedWidth(char_width(name, 11));
    layout->addWidget(name);

    auto* slider = new ChannelScale(Qt::Horizontal, row);
    slider->setRange(-100, 300);  // hundredths of the gain
    slider->setMinimumWidth(130);
    // setValue limits the result to the slider's range, so a step past either end stops there.
    slider->on_key_step = [slider](int delta) { slider->setValue(slider->value() + delta); };
    slider->accepts_typing = false;  // hundredths of a gain: no channel value to type
    layout->addWidget(slider, 1);
    // The member is set before follow is called below, as the callback reads the slider through
    // it.
    audio_slider = slider;

    audio_value_label = new QLabel(row);
    set_style(audio_value_label, "Value.TLabel");
    audio_value_label->setFixedWidth(char_width(audio_value_label, 6));
    layout->addWidget(audio_value_label);

    Observable<double>& gain = app.audio.master_audio_gain;
    connect(slider, &QSlider::valueChanged, this, [&gain](int hundredths) {
        const double value = hundredths / 100.0;
        if (!std::isfinite(value)) return;
        gain.set(std::clamp(value, -1.0, 3.0));
    });
    follow<double>(slider, gain, [this](const double& value) {
        // Compared with a small tolerance because hundredths are rarely exact as doubles, and a
        // slider already in place needs no move.
        if (std::abs(audio_slider->value() / 100.0 - value) > 0.000001) {
            // Blocks the echo. A gain of 1.234 set elsewhere puts the slider at 123, and without
            // the blocker valueChanged would write 1.23 back and lose the finer value.
            const QSignalBlocker quiet(audio_slider);
            audio_slider->setValue(static_cast<int>(std::lround(value * 100.0)));
        }
        // Outside the test above, so the label is also written when the operator's own drag has
        // already put the slider in place.
        audio_value_label->setText(QString::number(value, 'f', 2) + "x");
    });
    set_control_help(slider, {"Audio Gain", "How strongly the sound drives the effects, for every fixture (-1 to 3)",
                              "Left/Right step", "audio:master_gain"});
    make_learnable_control(
        slider, app, [] { return std::string("audio:master_gain"); }, [] { return std::string("Audio Gain"); });
    return row;
}

// A key with no controls gives an empty list, and widgets that have since been destroyed are left
// out.
std::vector<QWidget*> OperatorFixture::controls_for(const std::string& key) const {
    std::vector<QWidget*> out;
    const auto it = _key_widgets.find(key);
    if (it == _key_widgets.end()) return out;
    for (const KeyWidget& entry : it->second) {
        if (entry.widget) out.push_back(entry.widget);
    }
    return out;
}

// Drops the entries of destroyed widgets first, then binds the surviving displays to the model
// again. Keys the model does not have at present are passed over, but their entries stay, so a
// later call can bind them once the key is back.
void OperatorFixture::rebind_model_widgets() {
    for (auto& [key, list] : _key_widgets) {
        std::erase_if(list, [](const KeyWidget& entry) { return !entry.widget; });
        if (!model.has(key)) continue;
        for (const KeyWidget& entry : list) {
            if (auto display = entry.display.lock()) display->bind(model, key);
        }
    }
}

// The reset has to come before refresh_output_boxes, whose call to draw_preview returns early when
// the frame equals the last one drawn. The monitor cycle calls refresh_output_boxes directly and
// so keeps that shortcut.
void OperatorFixture::refresh() {
    effect_triggers_->update_buttons();
    drawn_wire_.reset();  // the values may have changed while the wire stayed
    refresh_output_boxes();
}

void OperatorFixture::draw_preview(const DmxFrame& wire) {
    // The monitor cycle comes here too: panic, the grand master and the gates change the
    // wire without a write to the fixture, and the preview draws the wire.
    if (drawn_wire_ && *drawn_wire_ == wire) return;
    preview->draw_on_wire(app, model, true);
    // Stored after the drawing, so if drawing throws, this frame does not count as drawn and the
    // next call tries again.
    drawn_wire_ = wire;
}

// Builds the frame once and hands it to the status text, the held notes and the preview, so they
// describe the same moment.
void OperatorFixture::refresh_output_boxes() {
    // The monitor's cycle comes here as well, so the Status box follows effects that move
    // the wire without a write to the model.
    const DmxFrame wire = app.output.build_values();
    // Unchanged texts stay, so a box the operator scrolled does not jump back every cycle.
    const auto show = [](QPlainTextEdit* box, const std::string& text) {
        const QString shown = qt_text(text);
        if (box->toPlainText() != shown) box->setPlainText(shown);
    };
    // The status text gets a null frame while output is not allowed, whereas the held notes and
    // the preview below get the built frame in either case.
    show(info_text, fixture_status_text(model, app.output.allowed() ? &wire : nullptr));
    show(out_text, output_box_text(app));
    show(patch_text, patch_box_text(app));
    show_held_notes(wire);
    draw_preview(wire);
}

// The hold is worked out once per key and the same text goes to each control of that key. Since
// show_held_notes runs on every pass of refresh_output_boxes, a note follows the hold without any
// write to the model. Keys the model lacks are skipped before channel_hold is asked about them.
void OperatorFixture::show_held_notes(const DmxFrame& wire) {
    for (const auto& [key, list] : _key_widgets) {
        if (!model.has(key)) continue;
        const QString text = held_text(channel_hold(app.output, app.profile, model, key, wire));
        for (const KeyWidget& entry : list) show_held_note(entry.widget, text);
    }
}

}  // namespace orvane
