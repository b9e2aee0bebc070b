#pragma once
// The entries a port list shows when it has no port to offer, and matching a stored port
// name against the names the MIDI layer offers now.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

inline constexpr std::string_view NO_MIDI_INPUTS = "No MIDI inputs";
inline constexpr std::string_view NO_MIDI_OUTPUTS = "No MIDI outputs";
inline constexpr std::string_view MIDI_UNAVAILABLE = "MIDI unavailable";
inline constexpr std::string_view MIDI_NOT_INSTALLED = "MIDI support missing";
inline constexpr std::string_view MIDI_INSTALL_HINT =
    "an ALSA sequencer (the snd-seq kernel module) or a running JACK server, and the RtMidi library.";

// False for "None", an empty name and every placeholder: those are never opened.
bool opens_as_midi_port(std::string_view name);

// The listed name that best matches a stored one: exact, then equal ignoring case, then
// containing or contained in it (lower case), the first in list order; nothing for a
// blank stored name or no match.
std::optional<std::string> resolve_saved_midi_name(std::string_view saved, const std::vector<std::string>& names);

}  // namespace orvane
