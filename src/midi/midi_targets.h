#pragma once
// The grammar of target strings and mapping keys: what kind of control a target wants,
// how its fields read, and how a relative knob's raw value becomes a step.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class ControlType { automatic, slider_knob, button };
// "Auto", "Slider/Knob" or "Button".
std::string_view control_type_text(ControlType type);
// The inverse; unknown text is nothing.
std::optional<ControlType> control_type_from_text(std::string_view text);

// By prefix: fixture/grand/audio targets are knobs, action/color/cue/pattern/
// grand_button/effect_trigger targets are buttons, anything else is Auto.
ControlType midi_control_type_for_target(std::string_view target);

// The colon-separated fields of a target or key, each trimmed.
std::vector<std::string_view> target_fields(std::string_view text);
// A whole number in decimal (optional sign, no fraction); out of int range is nothing.
std::optional<long long> whole_number(std::string_view text);

struct MidiCc {
    int channel;
    int controller;
};
// A "control_change:{channel}:{controller}" key, each number masked to its width.
std::optional<MidiCc> midi_cc_from_key(std::string_view key);
// The note of a "note_on:", "note_off:" or "control_change:" key (a controller counts as a
// note): the LED a button key lights.
std::optional<int> midi_led_note_for_key(std::string_view key);

// The signed step of a relative knob, reading offset (64 = still) and two's-complement
// encodings at once and keeping the smaller movement; 0 and 64 are no movement.
int decode_relative_cc_delta(int raw);

// A relative knob's encoding as a mapping names it: "Auto" (the guess above), "Two's
// Complement" (1 up, 127 down), "Offset 64" (65 up, 63 down) or "Sign Magnitude" (1 up,
// 65 down). Unknown text is read as "Auto".
inline constexpr std::string_view RELATIVE_ENCODINGS[] = {"Auto", "Two's Complement", "Offset 64", "Sign Magnitude"};
int decode_relative_cc_delta(int raw, std::string_view encoding);

// 0-255 to 0-127, nearest whole number, after clamping.
int midi_value_to_7bit(double value);

// Round to nearest, halves to even.
double round_half_even(double value);

struct ColorTarget {
    int fixture;
    int value;
};
struct PatternTarget {
    int fixture;
    int group;
    int graphic;
};

}  // namespace orvane
