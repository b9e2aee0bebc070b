// PENDING: replaced by the dispatch/feedback branch at merge.
#include "midi/midi_pending.h"

#include "midi/midi_control.h"

namespace orvane {
// Any value other than button and slider_knob, automatic included, reads "Auto". The views point
// at string literals, so callers may keep them.
std::string_view control_type_text(ControlType type) {
    return type == ControlType::button ? "Button" : type == ControlType::slider_knob ? "Slider/Knob" : "Auto";
}
// Decides by the prefix alone, case-sensitively: "fixture:3" gives slider_knob, "cue:3" gives
// button, and a text without one of the four prefixes, the empty one included, gives automatic.
ControlType midi_control_type_for_target(std::string_view target) {
    if (target.starts_with("fixture:") || target.starts_with("grand:")) return ControlType::slider_knob;
    if (target.starts_with("action:") || target.starts_with("cue:")) return ControlType::button;
    return ControlType::automatic;
}
std::string apc_color_option(int value) {
    return "Color [" + std::to_string(value) + "]";
}
int apc_color_value(std::string_view) {
    return 0;
}
// Only the two exact texts pass unchanged; otherwise the flag decides. An empty text with toggle
// true gives "Latched Toggle", while "latched toggle" in lower case with toggle false gives "Off".
// The result refers to a literal, not to the text passed in.
std::string_view normalize_button_mode(std::string_view text, bool toggle) {
    if (text == "Latched Toggle") return "Latched Toggle";
    if (text == "On/Off Trigger") return "On/Off Trigger";
    return toggle ? "Latched Toggle" : "Off";
}
double MidiControl::default_midi_knob_scale(std::string_view) const {
    return 1.0;
}
void MidiControl::send_all_midi_colors(bool) {}
void MidiControl::save_current_apc_button_settings(bool) {}
void MidiControl::apply_apc_color_choices() {}
void MidiControl::sync_apc_color_choices() {}
}  // namespace orvane
namespace orvane {
std::vector<std::string> MidiControl::midi_input_names() {
    return {"No MIDI inputs"};
}
std::vector<std::string> MidiControl::midi_output_names() {
    return {"No MIDI outputs"};
}
void MidiControl::connect_midi(bool) {}
void MidiControl::connect_midi_output(bool) {}
void MidiControl::refresh_midi_ports() {}
void MidiControl::set_apc40_alternate_mode(bool, bool) {}
}  // namespace orvane
namespace orvane {
std::string apc_color_hex(int) {
    return "#24d96c";
}
}  // namespace orvane
