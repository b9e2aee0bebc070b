/*
 * Lays out the mapping options as a grid of four rows, with the values themselves held in
 * app_.midi. Bound widgets show an observable there and write the operator's changes back to it,
 * so a change made elsewhere, such as picking another mapping, can appear here without a rebuild.
 * Edits alter only those observables until Save Current Mapping calls
 * save_current_midi_mapping_options. The two controls wired by hand, colour and knob scale, block
 * their own signals while they take a value in, which keeps display updates from being written
 * back.
 */
#include "ui/midi/midi_mapping_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "console/app.h"
#include "midi/apc_palette.h"
#include "midi/midi_targets.h"
#include "ui/host/guarded_button.h"
#include "ui/midi/midi_controls.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// A palette colour choice: 128 option texts and a swatch of the chosen one.
QWidget* colour_choice(QWidget* parent, Observable<int>& value) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* combo = new QComboBox(box);
    // Entries are added in numeric order so that an item's index is its colour value: value 5 is
    // the entry at index 5. The selection below relies on this.
    for (int v = 0; v < 128; ++v) combo->addItem(qt_text(apc_color_option(v)));
    auto* swatch = new QFrame(box);
    swatch->setFixedSize(18, 14);
    row->addWidget(combo);
    row->addWidget(swatch);
    follow<int>(box, value, [combo, swatch](const int& v) {
        // A value outside the palette is shown as the nearest end, 130 as 127, while the
        // observable keeps its 130.
        const int clamped = std::clamp(v, 0, 127);
        // Without the blocker, setCurrentIndex would emit currentTextChanged and set the
        // observable again from within its own update.
        QSignalBlocker quiet(combo);
        combo->setCurrentIndex(clamped);
        set_fill(swatch, qt_text(apc_color_hex(clamped)), palette::BORDER);
    });
    // Connected after the list is filled, because a combo box selects its first item as soon as
    // one is added, and that would overwrite the stored colour with entry 0. The text is turned
    // back into a number, so apc_color_value must be able to read what apc_color_option writes.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                     [&value](const QString& text) { value.set(apc_color_value(std_text(text))); });
    return box;
}

}  // namespace

MidiMappingEditor::MidiMappingEditor(App& app, QWidget* parent) : QFrame(parent), app_(app) {
    set_style(this, "Card.TFrame");
    auto* grid = new QGridLayout(this);
    add_key_row(grid);
    add_reading_row(grid);
    add_led_row(grid);
    add_encoding_row(grid);
    // Column 7 takes the spare width, so the narrower controls to its left stay together when the
    // window is widened.
    grid->setColumnStretch(7, 1);
}

void MidiMappingEditor::add_key_row(QGridLayout* grid) {
    MidiControl& midi = app_.midi;
    QStringList channels{"Any"};
    for (int c = 1; c <= 16; ++c) channels << QString::number(c);
    grid->addWidget(new QLabel("Channel", this), 0, 0);
    grid->addWidget(read_only_combo(this, channels), 0, 1);
    grid->addWidget(new QLabel("Note / CC", this), 0, 2);
    grid->addWidget(read_only_combo(this, {"Any"}), 0, 3);
    grid->addWidget(new QLabel("Button / Control", this), 0, 4);
    auto* key = new QLabel(this);
    // A minimum width keeps the columns from jumping as shorter and longer keys are shown. Key and
    // target are labels, so they are displayed here but not typed in.
    key->setMinimumWidth(char_width(key, 28));
    set_style(key, "Reading.TLabel");
    bind_label(key, midi.map_key);
    grid->addWidget(key, 0, 5);
    grid->addWidget(new QLabel("Target", this), 0, 6);
    auto* target = new QLabel(this);
    target->setMinimumWidth(char_width(target, 40));
    set_style(target, "Caption.TLabel");
    bind_label(target, midi.map_target);
    grid->addWidget(target, 0, 7);
}

void MidiMappingEditor::add_reading_row(QGridLayout* grid) {
    MidiControl& midi = app_.midi;
    grid->addWidget(new QLabel("Control Type", this), 1, 0);
    auto* type = read_only_combo(this, {"Auto", "Slider/Knob", "Button"});
    bind_combo(type, midi.map_control_type);
    grid->addWidget(type, 1, 1);
    grid->addWidget(new QLabel("Mode", this), 1, 2);
    auto* mode = read_only_combo(this, {"Absolute", "Relative", "Fake Relative", "Button"});
    bind_combo(mode, midi.map_control_mode);
    grid->addWidget(mode, 1, 3);
    grid->addWidget(new QLabel("Knob Turn Scale", this), 1, 4);
    grid->addWidget(knob_scale(), 1, 5);
    grid->addWidget(flags(), 1, 6);
    grid->addWidget(button_behaviour(), 1, 7);
}

void MidiMappingEditor::add_encoding_row(QGridLayout* grid) {
    QStringList encodings;
    // The choices come straight from RELATIVE_ENCODINGS, so an encoding added to that table is
    // offered here too.
    for (std::string_view encoding : RELATIVE_ENCODINGS) encodings << qt_text(std::string(encoding));
    grid->addWidget(new QLabel("Encoding", this), 3, 0);
    auto* encoding = read_only_combo(this, encodings);
    encoding->setToolTip("How a relative knob sends its steps: Auto guesses between Two's Complement and Offset 64");
    bind_combo(encoding, app_.midi.map_relative_encoding);
    grid->addWidget(encoding, 3, 1, 1, 3);
}

void MidiMappingEditor::add_led_row(QGridLayout* grid) {
    MidiControl& midi = app_.midi;
    grid->addWidget(new QLabel("Active LED", this), 2, 0);
    // The first colour box spans columns 1 to 3 and the second columns 5 and 6, which leaves
    // column 7 for the save button.
    grid->addWidget(colour_choice(this, midi.midi_pressed_color), 2, 1, 1, 3);
    grid->addWidget(new QLabel("Not Active LED", this), 2, 4);
    grid->addWidget(colour_choice(this, midi.midi_released_color), 2, 5, 1, 2);
    grid->addWidget(
        guarded_button(
            this, "Save Current Mapping", app_, [&midi] { midi.save_current_midi_mapping_options(); }, Qt::NoFocus),
        2, 7, Qt::AlignRight);
}

QWidget* MidiMappingEditor::knob_scale() {
    MidiControl& midi = app_.midi;
    auto* scale = new QDoubleSpinBox(this);
    // The spin box limits what it shows to this range: a stored 20 appears as 16, and the
    // observable is left as it was.
    scale->setRange(0.1, 16.0);
    scale->setSingleStep(0.1);
    scale->setDecimals(2);
    // While a number is typed, valueChanged waits for Return or loss of focus, so typing 12.5 does
    // not first store 1 and then 12.
    scale->setKeyboardTracking(false);
    scale->setMaximumWidth(char_width(scale, 9));
    follow<double>(scale, midi.map_knob_scale, [scale](const double& v) {
        QSignalBlocker quiet(scale);
        scale->setValue(v);
    });
    // Setting the observable leads back to the follower above, whose blocked setValue ends the
    // round trip.
    QObject::connect(scale, &QDoubleSpinBox::valueChanged, scale, [&midi](double v) { midi.map_knob_scale.set(v); });
    return scale;
}

QWidget* MidiMappingEditor::flags() {
    MidiControl& midi = app_.midi;
    auto* box = new QWidget(this);
    auto* row = new QGridLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* reverse = new QCheckBox("Reverse", box);
    bind_check(reverse, midi.map_reverse);
    auto* piano = new QCheckBox("Piano", box);
    bind_check(piano, midi.map_piano);
    auto* takeover = new QCheckBox("Soft Takeover", box);
    takeover->setToolTip("A fader or knob out of step moves its target only once it reaches the target's value");
    bind_check(takeover, midi.map_soft_takeover);
    row->addWidget(reverse, 0, 0);
    row->addWidget(piano, 0, 1);
    // Soft Takeover spans both columns of a second line, which keeps this cell narrow inside the
    // outer grid's row.
    row->addWidget(takeover, 1, 0, 1, 2);
    return box;
}

QWidget* MidiMappingEditor::button_behaviour() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Button Behavior", box));
    auto* behaviour = read_only_combo(box, {"Off", "Latched Toggle", "On/Off Trigger"});
    bind_combo(behaviour, app_.midi.midi_button_mode);
    // The stretch gives the combo box the rest of the cell, and the label keeps its natural width.
    row->addWidget(behaviour, 1);
    return box;
}

}  // namespace orvane
