#pragma once
// The controller's 128 velocity-coded LED colours: their names, screen colours and the
// option texts the colour combo boxes list and read back; and the button modes.
#include <array>
#include <string>
#include <string_view>

namespace orvane {

struct ApcNamedColor {
    int value;
    std::string_view name;
    std::string_view screen;
};

inline constexpr std::array<ApcNamedColor, 31> APC_NAMED_COLORS{{
    {0, "Off", "#000000"},
    {1, "White Low", "#1f1f1f"},
    {2, "White Mid", "#5a5a5a"},
    {3, "White Full", "#ffffff"},
    {4, "Red Low", "#3c0b0b"},
    {5, "Red", "#ff2b2b"},
    {6, "Red Bright", "#ff5f5f"},
    {8, "Orange Low", "#3c2500"},
    {9, "Orange", "#ff8a00"},
    {10, "Orange Bright", "#ffad42"},
    {13, "Yellow", "#ffe34d"},
    {17, "Lime", "#b8ff4d"},
    {21, "Green", "#24d96c"},
    {22, "Green Bright", "#67f39b"},
    {25, "Mint", "#6fffd1"},
    {29, "Teal", "#1ec9b3"},
    {33, "Cyan", "#00d9ff"},
    {37, "Sky", "#4ec7ff"},
    {45, "Blue", "#246bff"},
    {46, "Blue Bright", "#4c86ff"},
    {49, "Violet", "#7a63ff"},
    {53, "Purple", "#a15cff"},
    {57, "Magenta", "#c258ff"},
    {61, "Pink", "#f05aff"},
    {69, "Hot Pink", "#ff4db8"},
    {77, "Rose", "#ff5f86"},
    {81, "Deep Red", "#ff2b4d"},
    {84, "Amber", "#ff9a2e"},
    {90, "Warm White", "#f7f0de"},
    {95, "Cool White", "#d7ebff"},
    {127, "Bright White", "#ffffff"},
}};

inline constexpr int APC_COLOR_COUNT = 128;

// "Mapped Color {value as three digits}" for a value without a name.
std::string apc_color_name(int value);
// "#rrggbb" in lower case; unnamed values get a colour computed from the value.
std::string apc_color_hex(int value);
// "{name} [{value as three digits}] {screen colour in upper case}", value clamped to 0-127.
std::string apc_color_option(int value);
// An option text, a name (any case) or a whole number, back to 0-127; anything else is 0.
int apc_color_value(std::string_view text);

inline constexpr std::string_view BUTTON_MODE_OFF = "Off";
inline constexpr std::string_view BUTTON_MODE_LATCHED = "Latched Toggle";
inline constexpr std::string_view BUTTON_MODE_TRIGGER = "On/Off Trigger";

// One of the three mode texts; unknown text is "Latched Toggle" with toggle_fallback, else "Off".
std::string_view normalize_button_mode(std::string_view text, bool toggle_fallback);

}  // namespace orvane
