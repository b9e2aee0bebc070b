#pragma once
// One row of the MIDI mapping table as the window shows it.
#include <string>

namespace orvane {

struct MidiMappingRow {
    std::string key;
    std::string target;
    std::string type;
    std::string mode;
    std::string knob_scale;  // "1.00x"
    std::string reverse;     // "Yes" / "No"
    std::string piano;
    std::string active_led;  // option texts; empty without button settings
    std::string inactive_led;
    std::string behavior;
    std::string duplicate;  // "{count} mapped" when the target is shared
    bool active = false;
    bool shared = false;
    bool selected = false;
};

}  // namespace orvane
