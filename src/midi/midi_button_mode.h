#pragma once
// The button mode stored in a key's LED settings, as decoding needs it to decide what a
// release means.
#include <string>

#include "core/json.h"

namespace orvane {

// "Latched Toggle", "On/Off Trigger" or (anything else) "Latched Toggle" with the
// fallback flag, "Off" without.
std::string midi_button_mode_text(const std::string& text, bool toggle_fallback);
// The mode of a key's settings record; "Off" for a key without one.
std::string midi_button_mode_for(const Json& button_settings, const std::string& key);

}  // namespace orvane
