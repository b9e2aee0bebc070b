#include "midi/midi_control.h"

namespace orvane {

MidiControl::MidiControl(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Scheduler& scheduler,
                         Dialogs& dialogs, const ViewsSlot& views, Observable<std::string>& status)
    : fixtures_(fixtures),
      profile_(profile),
      output_(output),
      views_(views),
      status_(status),
      scheduler_(scheduler),
      dialogs_(dialogs),
      midi_doorbell_(scheduler.make_doorbell([this] { wake_midi_pump(); })) {}

// Controller feedback arrives with the dispatch work; with no port open there is nothing
// to send.
void MidiControl::apply_midi_target(const std::string&, int, const std::optional<std::string>&, std::optional<int>) {}
void MidiControl::send_midi_feedback_for_target(const std::string&, int) {}

}  // namespace orvane
