#pragma once
// The targets of the colour buttons.
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// "color:current:{value clamped to 0-255}".
std::string quick_color_target(int value);

}  // namespace orvane
