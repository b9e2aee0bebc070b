#pragma once
// The four pattern icon families: a small schematic drawing of the projector's built-in
// pattern in each slot, drawn around (cx, cy) inside a square of half-side 42 x scale.
#include <string_view>

#include "preview/preview_item.h"

namespace orvane {

// Basic geometry 1, icons 0-61; any other number draws a plain circle of radius 45.
void draw_basic1_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color);
// Basic geometry 2, icons 0-63; any other number draws the seven-colour ring of icon 0.
void draw_basic2_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color);
// Edge highlight, icons 0-42; any other number draws as icons 32-42.
void draw_edge_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color);
// Punching graphics (dots only), icons 0-42; any other number draws as icons 32-42.
void draw_punch_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color);

inline constexpr int BASIC1_ICON_COUNT = 62;
inline constexpr int BASIC2_ICON_COUNT = 64;
inline constexpr int EDGE_ICON_COUNT = 43;
inline constexpr int PUNCH_ICON_COUNT = 43;

}  // namespace orvane
