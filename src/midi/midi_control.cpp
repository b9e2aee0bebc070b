#include "midi/midi_control.h"

namespace orvane {

MidiControl::MidiControl(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, const ViewsSlot& views,
                         Observable<std::string>& status, Scheduler& scheduler, Dialogs& dialogs, AudioMonitor& audio,
                         Looks& looks, Tempo& tempo, Persistence& persistence)
    : midi_outbox(scheduler, midi_out_port, status),
      scheduler_(scheduler),
      dialogs_(dialogs),
      audio_(audio),
      looks_(looks),
      tempo_(tempo),
      persistence_(persistence),
      fixtures_(fixtures),
      profile_(profile),
      output_(output),
      views_(views),
      status_(status) {}

// Ports arrive with the MIDI issues; with no port open there is nothing to close.
void MidiControl::reconnect_last_ports() {}
void MidiControl::close_input_port() {}
void MidiControl::close_output_port() {}

}  // namespace orvane
