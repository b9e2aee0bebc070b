#include "midi/midi_control.h"

#include "core/app.h"

namespace orvane {

MidiControl::MidiControl(App& app) : app_(app) {}

// Ports and controller feedback arrive with the MIDI issues; with no port open there is
// nothing to send or close.
void MidiControl::send_midi_feedback_for_target(const std::string&, int) {}
void MidiControl::reconnect_last_ports() {}
void MidiControl::close_input_port() {}
void MidiControl::close_output_port() {}

}  // namespace orvane
