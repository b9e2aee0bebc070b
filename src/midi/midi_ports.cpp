// The two MIDI ports: listing, opening by name, start-up reconnection and closing.
#include <algorithm>
#include <exception>

#include "core/guarded.h"
#include "midi/midi_control.h"
#include "midi/midi_port_names.h"

namespace orvane {
namespace {

std::string error_text(const std::exception& e) {
    return e.what();
}

// The names a listing gives, or the one placeholder that stands for them.
template <class List>
std::vector<std::string> listed_or_placeholder(MidiBackend* layer, List list, std::string_view none) {
    if (!layer) return {std::string(MIDI_NOT_INSTALLED)};
    std::vector<std::string> names;
    try {
        names = list(*layer);
    } catch (...) {
        return {std::string(MIDI_UNAVAILABLE)};
    }
    if (names.empty()) return {std::string(none)};
    return names;
}

}  // namespace

MidiControl::~MidiControl() {
    close_input_port();
    close_output_port();
}

void MidiControl::use_backend(std::unique_ptr<MidiBackend> backend) {
    close_input_port();
    close_output_port();
    backend_ = std::move(backend);
    backend_loaded_ = true;
}

MidiBackend* MidiControl::midi_backend() {
    if (!backend_loaded_) {
        backend_loaded_ = true;
        try {
            backend_ = make_rtmidi_backend();
        } catch (...) {
            backend_.reset();
        }
    }
    if (backend_ && !backend_->available()) return nullptr;
    return backend_.get();
}

bool MidiControl::midi_available() {
    return midi_backend() != nullptr;
}

std::vector<std::string> MidiControl::midi_input_names() {
    return listed_or_placeholder(
        midi_backend(), [](MidiBackend& layer) { return layer.input_names(); }, NO_MIDI_INPUTS);
}

std::vector<std::string> MidiControl::midi_output_names() {
    return listed_or_placeholder(
        midi_backend(), [](MidiBackend& layer) { return layer.output_names(); }, NO_MIDI_OUTPUTS);
}

void MidiControl::connect_midi(bool silent) {
    MidiBackend* layer = midi_backend();
    if (!layer) {
        if (!silent)
            dialogs_.error("MIDI unavailable", "Install MIDI support first:\n\n" + std::string(MIDI_INSTALL_HINT));
        return;
    }
    const std::string name = midi_input_name.get();
    if (!opens_as_midi_port(name) || name == NO_MIDI_OUTPUTS) {
        if (!silent) dialogs_.warning("MIDI", "Select a valid MIDI input first.");
        return;
    }
    close_input_port();
    midi_queue_.clear();
    std::string error;
    try {
        midi_in_port = layer->open_input(
            name, [this](std::span<const std::uint8_t> bytes) { enqueue_midi_message(bytes); }, error);
    } catch (const std::exception& e) {
        midi_in_port.reset();
        error = error_text(e);
    }
    if (midi_in_port) {
        status_.set("MIDI realtime connected: " + name);
        schedule_midi_pump(1);
        return;
    }
    if (error.empty()) error = "could not open " + name;
    status_.set("MIDI error: " + error);
    if (!silent) dialogs_.error("MIDI error", error);
}

void MidiControl::connect_midi_output(bool silent) {
    MidiBackend* layer = midi_backend();
    if (!layer) {
        if (!silent)
            dialogs_.error("MIDI unavailable", "Install MIDI support first:\n\n" + std::string(MIDI_INSTALL_HINT));
        return;
    }
    const std::string name = midi_output_name.get();
    if (!opens_as_midi_port(name) || name == NO_MIDI_INPUTS) {
        if (!silent) dialogs_.warning("MIDI OUT", "Select a valid MIDI output first.");
        return;
    }
    close_output_port();
    std::string error;
    try {
        midi_out_port = layer->open_output(name, error);
    } catch (const std::exception& e) {
        midi_out_port.reset();
        error = error_text(e);
    }
    if (!midi_out_port) {
        if (error.empty()) error = "could not open " + name;
        if (!silent) dialogs_.error("MIDI OUT error", error);
        return;
    }
    status_.set("MIDI OUT connected: " + name);
    midi_output_connected.emit();
}

void MidiControl::refresh_midi_ports() {
    const std::vector<std::string> inputs = midi_input_names();
    const std::vector<std::string> outputs = midi_output_names();
    if (show_midi_port_lists) show_midi_port_lists(inputs, outputs);
    const auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    if (!listed(inputs, midi_input_name.get())) midi_input_name.set(inputs.front());
    if (!listed(outputs, midi_output_name.get())) midi_output_name.set(outputs.front());
    status_.set("MIDI inputs/outputs refreshed.");
}

void MidiControl::reconnect_last_ports() {
    auto_connect_last_midi_ports();
}

void MidiControl::auto_connect_last_midi_ports() {
    try {
        if (!midi_available()) return;
        const std::optional<std::string> input = resolve_saved_midi_name(midi_input_name.get(), midi_input_names());
        const std::optional<std::string> output = resolve_saved_midi_name(midi_output_name.get(), midi_output_names());
        // Output first, so the controller shows the show's state before its first press.
        if (output && opens_as_midi_port(*output)) {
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
}

void MidiControl::close_input_port() {
    if (midi_pump_after_id_) scheduler_.cancel(midi_pump_after_id_);
    midi_pump_after_id_ = 0;
    // The port's destructor returns only once its callback can no longer run; the
    // adapter swallows the layer's errors there.
    midi_in_port.reset();
}

void MidiControl::close_output_port() {
    midi_out_port.reset();
    forget_controller_output();
}

}  // namespace orvane
