/*
 * Builds the grid of port choices, connect buttons and mode switches, and passes each action on to
 * the engine. The port names travel the other way: the engine calls show_midi_port_lists, which
 * refills both combos through show_ports(). That callback is set in the constructor and cleared in
 * the destructor, so it is in place just as long as the combos it fills.
 */
#include "ui/midi/midi_port_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "console/app.h"
#include "ui/host/guarded_button.h"
#include "ui/host/host.h"
#include "ui/midi/midi_controls.h"
#include "ui/midi/midi_debug_window.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

void fill_ports(QComboBox* combo, const std::vector<std::string>& names, const std::string& chosen) {
    // Clearing and filling change the current index several times; with signals blocked, no
    // listener takes these steps for a choice by the operator.
    QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& name : names) combo->addItem(qt_text(name));
    // With the names A and B and B chosen, findText() gives 1 and B is shown. A chosen name that
    // is not listed gives -1, and the combo stays on the entry it took while filling, the first
    // one.
    const int at = combo->findText(qt_text(chosen));
    if (at >= 0) combo->setCurrentIndex(at);
}

}  // namespace

MidiPortRows::MidiPortRows(Host& host, QWidget* parent) : QFrame(parent), host_(host), app_(host.app) {
    set_style(this, "Card.TFrame");
    auto* grid = new QGridLayout(this);
    // Has to run before show_ports(), since it creates the two combos, which are null until then.
    add_ports(grid);
    add_modes(grid);
    grid->setColumnStretch(8, 1);
    app_.midi.show_midi_port_lists = [this](const std::vector<std::string>& inputs,
                                            const std::vector<std::string>& outputs) { show_ports(inputs, outputs); };
    // Fills the combos at once with the names the engine already holds. The call after it asks for
    // a listing, by which time the callback is set and can take the result.
    show_ports(app_.midi.midi_input_names(), app_.midi.midi_output_names());
    app_.midi.list_midi_ports();
}

MidiPortRows::~MidiPortRows() {
    // The callback holds this object's address, so it must not outlive the object.
    app_.midi.show_midi_port_lists = nullptr;
}

void MidiPortRows::add_ports(QGridLayout* grid) {
    MidiControl& midi = app_.midi;
    grid->addWidget(new QLabel("MIDI IN", this), 0, 0);
    inputs_ = read_only_combo(this, {}, 32);
    grid->addWidget(inputs_, 0, 1);
    grid->addWidget(guarded_button(
                        this, "Connect IN", app_,
                        [this, &midi] {
                            // The shown name is stored before connecting, as connect_midi() is
                            // given no port. Picking an entry does not store it, so a new port
                            // list before the click puts the combo back on the stored name.
                            midi.midi_input_name.set(std_text(inputs_->currentText()));
                            midi.connect_midi();
                        },
                        Qt::NoFocus),
                    0, 2);
    grid->addWidget(new QLabel("MIDI OUT", this), 0, 3);
    outputs_ = read_only_combo(this, {}, 32);
    grid->addWidget(outputs_, 0, 4);
    grid->addWidget(guarded_button(
                        this, "Connect OUT", app_,
                        [this, &midi] {
                            midi.midi_output_name.set(std_text(outputs_->currentText()));
                            midi.connect_midi_output();
                        },
                        Qt::NoFocus),
                    0, 5);
    grid->addWidget(guarded_button(
                        this, "Refresh MIDI", app_, [&midi] { midi.refresh_midi_ports(); }, Qt::NoFocus),
                    0, 6);
}

void MidiPortRows::add_modes(QGridLayout* grid) {
    MidiControl& midi = app_.midi;
    auto* learn = new QCheckBox("Learn MIDI", this);
    bind_check(learn, midi.midi_learn_pick_mode, [&midi](bool on) {
        // The new state is stored first because toggle_midi_pick_mode() is not passed it.
        midi.midi_learn_pick_mode.set(on);
        midi.toggle_midi_pick_mode();
    });
    grid->addWidget(learn, 0, 7);
    auto* alternate = new QCheckBox("APC40 Alternate", this);
    bind_check(alternate, midi.apc40_alternate_mode);
    grid->addWidget(alternate, 1, 0, 1, 2);
    grid->addWidget(
        guarded_button(
            this, "Apply Mode", app_,
            [alternate, &midi] { midi.set_apc40_alternate_mode(alternate->isChecked(), true); }, Qt::NoFocus),
        1, 2);
    grid->addWidget(guarded_button(
                        this, "MIDI Debug", app_, [this] { open_midi_debug_window(host_); }, Qt::NoFocus),
                    1, 3);
}

void MidiPortRows::show_ports(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    fill_ports(inputs_, inputs, app_.midi.midi_input_name.get());
    fill_ports(outputs_, outputs, app_.midi.midi_output_name.get());
}

}  // namespace orvane
