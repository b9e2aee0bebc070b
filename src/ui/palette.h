#pragma once
// The console's colours.
namespace orvane::palette {

inline constexpr const char* BG = "#0b0f14";

}  // namespace orvane::palette
