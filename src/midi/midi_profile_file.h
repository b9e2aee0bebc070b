#pragma once
// One MIDI profile as its file holds it, described once for the writer and the reader.
// Reading repairs into a fresh profile, so a file that is refused changes nothing.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace orvane {

// No controller comes near these; a file beyond them is refused unread or unapplied.
inline constexpr std::size_t MIDI_PROFILE_MAX_BYTES = std::size_t{4} << 20;
inline constexpr std::size_t MIDI_PROFILE_MAX_MAPPINGS = 4096;

// The LED roles in the order the file lists them.
inline constexpr std::array<const char*, 8> LED_ROLES{"Off",      "Armed", "Active Cue",     "Selected Fixture",
                                                      "Blackout", "Error", "Linked Fixture", "Color Button"};

struct MidiProfile {
    std::string name;
    Json mappings = Json::object();
    Json mapping_settings = Json::object();
    Json apc_button_settings = Json::object();
    // Role -> palette value 0-127; on reading only the roles the file names.
    std::vector<std::pair<std::string, int>> led_colors;
    // Nothing when the file lacks the member (the current value stays).
    std::optional<std::string> midi_input_name;
    std::optional<std::string> midi_output_name;
    std::optional<bool> apc40_alternate_mode;
};

// What reading needs to know of the rest of the MIDI layer.
struct MidiProfileRepair {
    // The knob scale a target gets when its record has none.
    std::function<double(const std::string& target)> default_knob_scale;
    // A button mode text (with the toggle flag as fallback) as one of the three modes.
    std::function<std::string(const std::string& mode, bool toggle)> normalize_button_mode;
};

// The file object, members in file order; led_colors are written in role order.
Json midi_profile_json(const MidiProfile& profile);

// The profile a parsed file holds, repaired: a member of the wrong type counts as absent,
// entries that are not records and targets that are not text are dropped, knob scales are
// limited to 0.1-16.0 and colours to 0-127. nullopt with the reason in error when the top
// level is not an object or the file holds more than MIDI_PROFILE_MAX_MAPPINGS entries.
std::optional<MidiProfile> midi_profile_from_json(const Json& file, const MidiProfileRepair& repair,
                                                  std::string* error = nullptr);

// Reads and repairs the file at path (a regular file of at most MIDI_PROFILE_MAX_BYTES).
std::optional<MidiProfile> read_midi_profile(const std::string& path, const MidiProfileRepair& repair,
                                             std::string* error = nullptr);

}  // namespace orvane
