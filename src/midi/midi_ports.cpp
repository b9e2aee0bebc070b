// The two MIDI ports: listing, opening by name, start-up reconnection and closing.
#include <algorithm>
#include <exception>
#include <optional>

#include "core/guarded.h"
#include "midi/midi_control.h"
#include "midi/midi_port_names.h"

namespace orvane {
namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The watch timer is cancelled here and the pump timer inside close_input_port, so neither is left
// with the scheduler once this object is gone.
MidiControl::~MidiControl() {
    if (midi_watch_after_id_) scheduler_.cancel(midi_watch_after_id_);
    close_input_port();
    close_output_port();
}

// Both ports go back to the layer before its backend is replaced. Closing also raises both request
// numbers, so an open begun on the former backend is turned away when it answers, and listed_names
// gives nothing until another look is in.
void MidiControl::use_backend(std::unique_ptr<MidiBackend> backend) {
    close_input_port();
    close_output_port();
    midi_layer_.use_backend(std::move(backend));
    midi_listed_ = false;
}

// Moves the listing out of found, so callers read midi_listing_ or listed_names afterwards, not
// found.
void MidiControl::take_listing(MidiListing& found) {
    midi_listing_ = std::move(found);
    midi_listed_ = true;
}

// With an inline layer a fresh listing is asked for before the caller reads it; otherwise nothing
// is asked and the caller sees the last one stored.
void MidiControl::look_now_under_virtual_time() {
    if (midi_layer_.runs_inline()) midi_layer_.list([this](MidiListing& found) { take_listing(found); });
}

bool MidiControl::midi_available() {
    look_now_under_virtual_time();
    return midi_listing_.available;
}

// The names of the last look, or the one placeholder that stands for them; nothing before
// the first look has come back.
std::vector<std::string> MidiControl::listed_names(bool inputs) const {
    if (!midi_listed_) return {};
    // The broader cause wins: a listing both unavailable and failed shows only MIDI_NOT_INSTALLED.
    // From here on the result has at least one entry, which refresh_midi_ports relies on when it
    // takes front().
    if (!midi_listing_.available) return {std::string(MIDI_NOT_INSTALLED)};
    if (midi_listing_.failed) return {std::string(MIDI_UNAVAILABLE)};
    const std::vector<std::string>& names = inputs ? midi_listing_.inputs : midi_listing_.outputs;
    if (names.empty()) return {std::string(inputs ? NO_MIDI_INPUTS : NO_MIDI_OUTPUTS)};
    return names;
}

std::vector<std::string> MidiControl::midi_input_names() {
    look_now_under_virtual_time();
    return listed_names(true);
}

std::vector<std::string> MidiControl::midi_output_names() {
    look_now_under_virtual_time();
    return listed_names(false);
}

// Closes the current input, numbers the request and leaves the rest to the callback given to the
// layer. With an invalid name the open port stays as it is, yet the layer is still asked, so that
// input_opened can tell missing MIDI support from a bad choice.
void MidiControl::connect_midi(bool silent) {
    const std::string name = midi_input_name.get();
    const bool valid = opens_as_midi_port(name) && name != NO_MIDI_OUTPUTS;
    if (valid) {
        close_input_port();
        // Messages of the former port still waiting are dropped, not acted on after the change.
        midi_queue_.clear();
    }
    midi_wanted_input_ = valid ? name : std::string();
    midi_input_pending_ = true;
    // Taken after close_input_port, which raises the number too. A later connect or close raises
    // it again and so makes this request stale.
    const std::uint64_t request = ++midi_input_request_;
    // One gate per request, held by both callbacks: a stale open can shut its own gate without
    // touching the one in midi_input_gate_.
    auto gate = std::make_shared<MidiInputGate>();
    auto receive =
        MidiInputGate::guarded(gate, [this](std::span<const std::uint8_t> bytes) { enqueue_midi_message(bytes); });
    midi_layer_.open_input(name, valid, std::move(receive),
                           [this, request, name, valid, silent, gate](MidiLayer::Opened<MidiInputPort>& opened) {
                               // Overtaken by a later connect or close. The port may have opened
                               // all the same, so it is handed back to be closed, and the pending
                               // flag is left to the newer request.
                               if (request != midi_input_request_) {
                                   gate->shut();
                                   midi_layer_.close(std::move(opened.port));
                                   return;
                               }
                               midi_input_pending_ = false;
                               if (opened.port) midi_input_gate_ = gate;
                               input_opened(name, valid, silent, opened);
                           });
}

// Sorts the outcome by cause: no MIDI support, no valid choice, opened, refused. The silent flag
// holds back dialogs only; a refusal still shows on the status line.
void MidiControl::input_opened(const std::string& name, bool valid, bool silent,
                               MidiLayer::Opened<MidiInputPort>& opened) {
    if (!opened.available) {
        if (!silent)
            dialogs_.error("MIDI unavailable", "Install MIDI support first:\n\n" + std::string(MIDI_INSTALL_HINT));
        return;
    }
    if (!valid) {
        if (!silent) dialogs_.warning("MIDI", "Select a valid MIDI input first.");
        return;
    }
    if (opened.port) {
        midi_input_refused_.clear();
        midi_in_port = std::move(opened.port);
        // The lost flag chooses between "back" and "connected", so it is read here before being
        // cleared below.
        if (midi_input_lost_) {
            report_midi("MIDI input back: " + name);
        } else {
            status_.set("MIDI realtime connected: " + name);
        }
        midi_input_lost_ = false;
        // close_input_port cancelled the pump, so a newly opened port has to start it again.
        schedule_midi_pump(1);
        watch_midi_ports();
        return;
    }
    midi_input_refused_ = name;
    const std::string error = opened.error.empty() ? "could not open " + name : opened.error;
    status_.set("MIDI error: " + error);
    if (!silent) dialogs_.error("MIDI error", error);
}

// Follows connect_midi step by step, but needs no gate because no messages come in from an output.
void MidiControl::connect_midi_output(bool silent) {
    const std::string name = midi_output_name.get();
    const bool valid = opens_as_midi_port(name) && name != NO_MIDI_INPUTS;
    if (valid) close_output_port();
    midi_wanted_output_ = valid ? name : std::string();
    midi_output_pending_ = true;
    const std::uint64_t request = ++midi_output_request_;
    midi_layer_.open_output(name, valid,
                            [this, request, name, valid, silent](MidiLayer::Opened<MidiOutputPort>& opened) {
                                if (request != midi_output_request_) {
                                    midi_layer_.close(std::move(opened.port));
                                    return;
                                }
                                midi_output_pending_ = false;
                                output_opened(name, valid, silent, opened);
                            });
}

// Unlike input_opened, a refused output leaves the status line alone, so after a silent attempt
// only midi_output_refused_ records it.
void MidiControl::output_opened(const std::string& name, bool valid, bool silent,
                                MidiLayer::Opened<MidiOutputPort>& opened) {
    if (!opened.available) {
        if (!silent)
            dialogs_.error("MIDI unavailable", "Install MIDI support first:\n\n" + std::string(MIDI_INSTALL_HINT));
        return;
    }
    if (!valid) {
        if (!silent) dialogs_.warning("MIDI OUT", "Select a valid MIDI output first.");
        return;
    }
    if (!opened.port) {
        midi_output_refused_ = name;
        const std::string error = opened.error.empty() ? "could not open " + name : opened.error;
        if (!silent) dialogs_.error("MIDI OUT error", error);
        return;
    }
    midi_output_refused_.clear();
    midi_out_port = std::move(opened.port);
    if (midi_output_lost_) {
        report_midi("MIDI output back: " + name);
    } else {
        status_.set("MIDI OUT connected: " + name);
    }
    midi_output_lost_ = false;
    // Emitted once midi_out_port holds the new port, so a listener can already send through it.
    midi_output_connected.emit();
    watch_midi_ports();
}

// Updates the lists only; unlike refresh_midi_ports it leaves the selected names and the status
// line as they are.
void MidiControl::list_midi_ports() {
    midi_layer_.list([this](MidiListing& found) {
        take_listing(found);
        if (show_midi_port_lists) show_midi_port_lists(listed_names(true), listed_names(false));
    });
}

void MidiControl::refresh_midi_ports() {
    midi_layer_.list([this](MidiListing& found) {
        take_listing(found);
        const std::vector<std::string> inputs = listed_names(true);
        const std::vector<std::string> outputs = listed_names(false);
        if (show_midi_port_lists) show_midi_port_lists(inputs, outputs);
        // A selected name no longer on offer gives way to the first entry, which is a placeholder
        // such as "No MIDI inputs" when there is no port.
        if (!listed(inputs, midi_input_name.get())) midi_input_name.set(inputs.front());
        if (!listed(outputs, midi_output_name.get())) midi_output_name.set(outputs.front());
        status_.set("MIDI inputs/outputs refreshed.");
    });
}

void MidiControl::reconnect_last_ports() {
    auto_connect_last_midi_ports();
}

// Lists the ports, then sets the wanted names to the stored ones and starts the watch before
// matching. A port that is found has its wanted name overwritten by the connect call; one that is
// not found keeps the stored name as wanted.
void MidiControl::auto_connect_last_midi_ports() {
    midi_layer_.list([this](MidiListing& found) {
        take_listing(found);
        if (!midi_listing_.available) return;
        // A stored port not plugged in yet is connected when it appears.
        if (opens_as_midi_port(midi_input_name.get())) midi_wanted_input_ = midi_input_name.get();
        if (opens_as_midi_port(midi_output_name.get())) midi_wanted_output_ = midi_output_name.get();
        watch_midi_ports();
        try {
            // With no ports the list holds a placeholder, which a stored text can match as well;
            // the opens_as_midi_port checks below keep it from being opened.
            const std::optional<std::string> input = resolve_saved_midi_name(midi_input_name.get(), listed_names(true));
            const std::optional<std::string> output =
                resolve_saved_midi_name(midi_output_name.get(), listed_names(false));
            // Output first, so the controller shows the show's state before its first press.
            if (output && opens_as_midi_port(*output)) {
                // The listed spelling replaces the stored one first, because connect_midi_output
                // reads the name back from here.
                midi_output_name.set(*output);
                connect_midi_output(true);
            }
            if (input && opens_as_midi_port(*input)) {
                midi_input_name.set(*input);
                connect_midi(true);
            }
        } catch (const std::exception& e) {
            // Start-up reconnection is best effort: the status line stays quiet, the log tells.
            log_failure("reconnecting the last MIDI ports", e.what());
        }
    });
}

void MidiControl::close_input_port() {
    if (midi_pump_after_id_) scheduler_.cancel(midi_pump_after_id_);
    midi_pump_after_id_ = 0;
    // Makes an open still under way stale: a port that arrives after this is closed instead of
    // adopted.
    ++midi_input_request_;
    // No message reaches the queue from here, though the port closes on the layer's thread.
    if (midi_input_gate_) midi_input_gate_->shut();
    midi_input_gate_.reset();
    midi_layer_.close(std::move(midi_in_port));
}

// As with the input, the raised number turns away an open that has not answered yet.
void MidiControl::close_output_port() {
    ++midi_output_request_;
    midi_layer_.close(std::move(midi_out_port));
    forget_controller_output();
}

}  // namespace orvane
