#pragma once
// How the cue player's zoomable grid is laid out for a visible width and two zooms.
#include <algorithm>
#include <cmath>

namespace orvane {

struct CuePlayerLayout {
    int columns;
    int cell_width;
    int wrap;
    int font_size;
    int pad_x;
    int pad_y;
    int thumb_width;
    int thumb_height;
};

// A zoom as the grid uses it: 0.5-3.0, and 1.0 for no number.
inline double clamp_zoom(double zoom) {
    return std::isfinite(zoom) ? std::clamp(zoom, 0.5, 3.0) : 1.0;
}

inline CuePlayerLayout cue_player_layout(int visible_width, double zoom_x, double zoom_y) {
    const double zx = clamp_zoom(zoom_x), zy = clamp_zoom(zoom_y);
    const int width = std::max(420, visible_width);
    CuePlayerLayout layout{};
    layout.cell_width = std::max(120, static_cast<int>(180 * zx));
    layout.columns = std::clamp(width / layout.cell_width, 2, 8);
    const bool dense = layout.columns >= 6;
    layout.wrap = static_cast<int>((dense ? 130 : 150) * zx);
    layout.font_size = std::clamp(static_cast<int>((dense ? 9 : 10) * (zx + zy) / 2), 8, 16);
    layout.pad_x = std::max(4, static_cast<int>(8 * zx));
    layout.pad_y = std::max(8, static_cast<int>(14 * zy));
    layout.thumb_width = std::max(108, static_cast<int>(148 * zx));
    layout.thumb_height = std::max(64, static_cast<int>(88 * zy));
    return layout;
}

}  // namespace orvane
