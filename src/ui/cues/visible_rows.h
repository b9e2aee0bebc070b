#pragma once
// The grid rows a lazily filled cue grid should hold tiles for: what shows in its scroll
// area and one screen above and below, so a scroll by the wheel meets made tiles.
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace orvane {

struct VisibleRows {
    int first = 0;  // grid rows, counted from the top of the grid's frame
    int last = 0;
};

inline VisibleRows visible_rows(const QScrollArea& canvas, const QWidget& grid_frame, int pitch) {
    const int top = canvas.verticalScrollBar()->value() - grid_frame.y();
    const int height = std::max(canvas.viewport()->height(), 1);
    return {(top - height) / pitch, (top + 2 * height) / pitch + 1};
}

// How many rows a grid whose rows are pitch apart shows from the top of its scroll area,
// with the row cut at the bottom; most while the area is not on screen or not measured.
inline int rows_in_view(const QScrollArea& canvas, int pitch, int most) {
    const QWidget& view = *canvas.viewport();
    if (!view.isVisible() || view.height() <= 0 || pitch <= 0) return most;
    return std::min(most, view.height() / pitch + 2);
}

}  // namespace orvane
