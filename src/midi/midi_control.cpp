#include "midi/midi_control.h"

namespace orvane {

MidiControl::MidiControl(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Scheduler& scheduler,
                         Dialogs& dialogs, const ViewsSlot& views, Observable<std::string>& status, AudioMonitor& audio,
                         Looks& looks, Tempo& tempo, Persistence& persistence)
    : midi_outbox(scheduler, midi_out_port, status),
      fixtures_(fixtures),
      profile_(profile),
      output_(output),
      views_(views),
      status_(status),
      audio_(audio),
      looks_(looks),
      tempo_(tempo),
      persistence_(persistence),
      knob_flush_timer_(scheduler),
      connect_refresh_timers_(scheduler),
      alternate_refresh_timers_(scheduler),
      scheduler_(scheduler),
      dialogs_(dialogs),
      midi_doorbell_(scheduler.make_doorbell([this] { wake_midi_pump(); })) {
    // Controller feedback for what the ports and decoding report.
    midi_output_connected.connect([this] { refresh_controller_after_connect(); });
    midi_button_released.connect(
        [this](const std::string& target, const std::string& key) { apc_feedback_for_button(target, key, false); });
}

}  // namespace orvane
