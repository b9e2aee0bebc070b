#pragma once
// What a received message means: its mapping key, its value on the 0-255 scale, its raw
// value and its monitor text, from the raw bytes. A message shorter than its kind needs
// is never read past its end: it has no key and counts as 0.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvane {

enum class MidiKind { control_change, note_on, note_off, pitchwheel, other };

struct DecodedMidi {
    MidiKind kind = MidiKind::other;
    int channel = 0;  // 0-15
    int number = 0;   // note or controller
    int value = 0;    // velocity or controller value 0-127; pitch bend -8192..8191
};

DecodedMidi decode_midi(std::span<const std::uint8_t> bytes);

// "control_change:{channel}:{controller}", "note_on:...", "note_off:...",
// "pitchwheel:{channel}"; nothing for any other kind.
std::optional<std::string> midi_key(std::span<const std::uint8_t> bytes);
int midi_value(std::span<const std::uint8_t> bytes);
int midi_raw_value(std::span<const std::uint8_t> bytes);
// A note off, or a note on with velocity 0.
bool midi_is_release(std::span<const std::uint8_t> bytes);
// The kind followed by its fields, as the MIDI monitor shows it.
std::string midi_message_text(std::span<const std::uint8_t> bytes);

}  // namespace orvane
