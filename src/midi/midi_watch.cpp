// Hot-plug: the ports last asked for are looked for while the console runs. A port whose
// device left (or, on JACK, whose link went with a client that left) is closed and the
// operator told; when it is listed again it is opened again, and the controller's LEDs
// brought up to date. The mappings stay as they are throughout.
#include "core/guarded.h"
#include "midi/midi_control.h"

namespace orvane {
namespace {

// A controller plugged back in is connected within a second.
constexpr double WATCH_MS = 500;

}  // namespace

void MidiControl::report_midi(const std::string& text) {
    status_.set(text);
    log_note(text);
}

void MidiControl::watch_midi_ports() {
    if (midi_watch_after_id_ || (midi_wanted_input_.empty() && midi_wanted_output_.empty())) return;
    midi_watch_after_id_ = scheduler_.after(WATCH_MS, [this] {
        midi_watch_after_id_ = 0;
        midi_layer_.watch(midi_wanted_input_, midi_wanted_output_, [this](MidiWatch& seen) {
            take_listing(seen.listing);
            follow_wanted_input(seen);
            follow_wanted_output(seen);
            watch_midi_ports();
        });
    });
}

void MidiControl::follow_wanted_input(const MidiWatch& seen) {
    // An open asked for meanwhile answers for itself.
    if (midi_wanted_input_.empty() || midi_input_pending_ || !seen.listing.available) return;
    if (midi_in_port && !(seen.input && seen.input_linked)) {
        close_input_port();
        midi_input_lost_ = true;
        report_midi("MIDI input lost: " + midi_wanted_input_);
    }
    if (!seen.input) midi_input_refused_.clear();
    if (!midi_in_port && seen.input && *seen.input != midi_input_refused_) {
        midi_input_name.set(*seen.input);
        connect_midi(true);
    }
}

void MidiControl::follow_wanted_output(const MidiWatch& seen) {
    if (midi_wanted_output_.empty() || midi_output_pending_ || !seen.listing.available) return;
    if (midi_out_port && !(seen.output && seen.output_linked)) {
        close_output_port();
        midi_output_lost_ = true;
        report_midi("MIDI output lost: " + midi_wanted_output_);
    }
    if (!seen.output) midi_output_refused_.clear();
    if (!midi_out_port && seen.output && *seen.output != midi_output_refused_) {
        midi_output_name.set(*seen.output);
        connect_midi_output(true);
    }
}

}  // namespace orvane
