// One received message on the interface thread: the monitor, its key, the page-button
// filter, learning or the lookup of its target, and what a release means.
#include <ctime>

#include "midi/midi_control.h"
#include "midi/midi_decode.h"

namespace orvane {
namespace {

// The controller's page buttons in its alternate mode: they switch its own pages.
bool page_button(const DecodedMidi& m) {
    return (m.kind == MidiKind::note_on || m.kind == MidiKind::note_off) && m.number >= 82 && m.number <= 85;
}

std::string clock_text(double wall_seconds) {
    const std::time_t when = static_cast<std::time_t>(wall_seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::optional<std::string> mapped_target(const Json& mappings, const std::string& key) {
    const auto found = mappings.find(key);
    if (found == mappings.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

void MidiControl::handle_midi_message(const MidiMessage& message) {
    const std::span<const std::uint8_t> bytes = message.bytes();
    if (append_midi_monitor_lines) {
        std::string line = clock_text(scheduler_.wall_time()) + " | " + midi_message_text(bytes);
        if (midi_in_pass_) {
            midi_pass_lines_.push_back(std::move(line));
        } else {
            append_midi_monitor_lines({std::move(line)});
        }
    }
    const std::optional<std::string> key = midi_key(bytes);
    if (!key) return;
    const DecodedMidi decoded = decode_midi(bytes);
    if (apc40_alternate_mode.get() && page_button(decoded)) return;
    midi_last_button_key.set(*key);
    const bool release = midi_is_release(bytes);
    if (!midi_learn_target.empty()) {
        learn_midi_mapping(*key);
        return;
    }

    std::string mapped_key = *key;
    std::optional<std::string> target = mapped_target(midi_mappings, mapped_key);
    if (!target && release) {
        // A mapping learned from the press also hears its release, in either form.
        const std::string twin = (decoded.kind == MidiKind::note_off ? "note_on:" : "note_off:") +
                                 std::to_string(decoded.channel) + ":" + std::to_string(decoded.number);
        target = mapped_target(midi_mappings, twin);
        if (target) mapped_key = twin;
    }
    if (release) {
        midi_button_released.emit(target.value_or(""), mapped_key);
        if (!target) return;
        if (button_trigger_mode_for_key(mapped_key) != "On/Off Trigger" &&
            !target->starts_with("effect_trigger:")) {
            return;
        }
    }
    if (!target) return;
    midi_last_button_target.set(*target);
    if (highlight_midi_mapping) {
        if (midi_in_pass_) {
            midi_pass_highlight_ = mapped_key;
        } else {
            highlight_midi_mapping(mapped_key);
        }
    }
    apply_midi_target(*target, midi_value(bytes), mapped_key, midi_raw_value(bytes));
}

}  // namespace orvane
