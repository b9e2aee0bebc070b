#include "midi/midi_control.h"

namespace orvane {

MidiControl::MidiControl(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Persistence& persistence,
                         Dialogs& dialogs, const ViewsSlot& views, Observable<std::string>& status)
    : fixtures_(fixtures),
      profile_(profile),
      output_(output),
      persistence_(persistence),
      dialogs_(dialogs),
      views_(views),
      status_(status) {}

// Ports and controller feedback arrive with the MIDI issues; with no port open there is
// nothing to send or close.
void MidiControl::apply_midi_target(const std::string&, int, const std::optional<std::string>&, std::optional<int>) {}
void MidiControl::send_midi_feedback_for_target(const std::string&, int) {}
void MidiControl::reconnect_last_ports() {}
void MidiControl::close_input_port() {}
void MidiControl::close_output_port() {}

}  // namespace orvane
