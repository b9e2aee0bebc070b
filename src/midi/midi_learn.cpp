// Learn mode and the arming of one target by clicking a control.
#include "midi/midi_control.h"

namespace orvane {

void MidiControl::start_midi_learn(const std::string& target, const std::string& label) {
    midi_learn_target = target;
    midi_learn_label = label;
    status_.set("MIDI learn armed for " + label + ". Move a MIDI control.");
}

bool MidiControl::maybe_learn_control(const std::string& target, const std::string& label) {
    if (!midi_learn_pick_mode.get()) return false;
    start_midi_learn(target, label);
    return true;
}

void MidiControl::toggle_midi_pick_button() {
    midi_learn_pick_mode.set(!midi_learn_pick_mode.get());
    toggle_midi_pick_mode();
}

void MidiControl::toggle_midi_pick_mode() {
    midi_learn_target.clear();
    midi_learn_label.clear();
    status_.set(midi_learn_pick_mode.get()
                    ? "MIDI learn mode ON. Click any control, then move a MIDI knob/fader/button."
                    : "MIDI learn mode OFF.");
}

}  // namespace orvane
