#pragma once
// The targets of the colour buttons.
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// "color:current:{value clamped to 0-255}".
std::string quick_color_target(int value);
// The swatch colour of the colour preset nearest to value (ties to the earlier preset).
std::string_view nearest_preset_swatch(int value);

}  // namespace orvane
