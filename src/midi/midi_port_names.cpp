/*
 * Tells openable port names from placeholders and matches a stored name in three passes of falling
 * strictness. Each pass covers the whole list before a looser one starts, so an exact match late
 * in the list beats a partial one near its top.
 */
#include "midi/midi_port_names.h"

#include "core/text.h"

namespace orvane {

bool opens_as_midi_port(std::string_view name) {
    return !name.empty() && name != "None" && name != NO_MIDI_INPUTS && name != NO_MIDI_OUTPUTS &&
           name != MIDI_UNAVAILABLE && name != MIDI_NOT_INSTALLED;
}

std::optional<std::string> resolve_saved_midi_name(std::string_view saved, const std::vector<std::string>& names) {
    const std::string wanted = trimmed_text(saved);
    if (wanted.empty()) return std::nullopt;
    for (const std::string& name : names) {
        if (name == wanted) return name;
    }
    const std::string lower = lower_text(wanted);
    for (const std::string& name : names) {
        if (lower_text(name) == lower) return name;
    }
    for (const std::string& name : names) {
        const std::string listed = lower_text(name);
        // An empty name is found in every text and would match any stored name.
        if (listed.empty()) continue;
        if (listed.find(lower) != std::string::npos || lower.find(listed) != std::string::npos) return name;
    }
    return std::nullopt;
}

}  // namespace orvane
