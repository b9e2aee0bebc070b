/*
 * Reduces the mode stored for a key to one of three fixed spellings. The lookup by key hands the
 * record's text and flag to the text function, so the accepted variants are listed in one place.
 */
#include "midi/midi_button_mode.h"

#include "core/text.h"

namespace orvane {

std::string midi_button_mode_text(const std::string& text, bool toggle_fallback) {
    const std::string mode = lower_text(trimmed_text(text));
    if (mode == "latched toggle" || mode == "latched" || mode == "toggle") return "Latched Toggle";
    if (mode == "on/off trigger" || mode == "on-off trigger" || mode == "on off trigger" || mode == "trigger") {
        return "On/Off Trigger";
    }
    return toggle_fallback ? "Latched Toggle" : "Off";
}

std::string midi_button_mode_for(const Json& button_settings, const std::string& key) {
    if (!button_settings.is_object()) return "Off";
    const auto found = button_settings.find(key);
    if (found == button_settings.end() || !found->is_object()) return "Off";
    const Json& record = *found;
    const auto mode = record.find("toggle_mode");
    const auto toggle = record.find("toggle");
    // A value of the wrong JSON type counts as missing. Recognised text wins over the flag:
    // "trigger" with toggle true still gives "On/Off Trigger".
    return midi_button_mode_text(mode != record.end() && mode->is_string() ? mode->get<std::string>() : "",
                                 toggle != record.end() && toggle->is_boolean() && toggle->get<bool>());
}

}  // namespace orvane
