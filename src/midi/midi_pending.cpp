// PENDING: replaced by the dispatch/feedback branch at merge.
#include "midi/midi_control.h"
namespace orvane {
double MidiControl::default_midi_knob_scale(const std::string&) const {
    return 1.0;
}
std::string MidiControl::normalize_button_mode(const std::string& mode, bool toggle) {
    const std::string m = mode;
    if (m == "Latched Toggle" || m == "latched" || m == "toggle") return "Latched Toggle";
    if (m == "On/Off Trigger" || m == "trigger") return "On/Off Trigger";
    return toggle ? "Latched Toggle" : "Off";
}
void MidiControl::apply_apc_color_choices() {}
void MidiControl::sync_apc_color_choices() {}
void MidiControl::send_all_midi_colors(bool) {}
}  // namespace orvane
