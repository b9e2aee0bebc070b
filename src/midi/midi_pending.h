/*
 * Declares the sorting of targets into control types, the reduction of button mode text to a known
 * mode with a flag as fallback, and helpers for colour values.
 */
#pragma once
// PENDING: the dispatch/feedback branch provides these (apc_palette.h, midi_targets.h).
#include <optional>
#include <string>
#include <string_view>

namespace orvane {
enum class ControlType { automatic, slider_knob, button };
std::string_view control_type_text(ControlType type);
ControlType midi_control_type_for_target(std::string_view target);
std::string apc_color_option(int value);
std::string apc_color_hex(int value);
int apc_color_value(std::string_view text);
std::string_view normalize_button_mode(std::string_view text, bool toggle_fallback);
}  // namespace orvane
