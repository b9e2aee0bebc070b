/*
 * Wires the MIDI object to itself at construction: its own signals for an opened output, a
 * released button and a learned mapping lead back into its feedback, editor and saving methods.
 * The handlers capture this, which holds because the class cannot be copied.
 */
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
      midi_layer_(scheduler),
      midi_doorbell_(scheduler.make_doorbell([this] { wake_midi_pump(); })),
      profile_loads_(scheduler, make_save_executor(scheduler)),
      profile_saves_(scheduler, make_save_executor(scheduler)) {
    // Controller feedback for what the ports and decoding report.
    midi_output_connected.connect([this] { refresh_controller_after_connect(); });
    // Passing the key makes the feedback go to the button that was released, not to the last one
    // used; false marks it as no longer pressed.
    midi_button_released.connect(
        [this](const std::string& target, const std::string& key) { apc_feedback_for_button(target, key, false); });
    // What learning and every mapped message show in the MIDI window.
    midi_learned.connect([this](const std::string& key, const std::string& target, const std::string&) {
        open_midi_mapping_editor(key, target);
        save_midi_config();
    });
    // Unlike the signals above, this is a single function slot, so a later assignment replaces
    // this handler.
    highlight_midi_mapping = [this](const std::string& key) { highlight_midi_mapping_row(key); };
}

}  // namespace orvane
