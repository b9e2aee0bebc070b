/*
 * Builds preview pictures by appending items to the canvas's list; nothing is painted here. Each
 * shape method goes through one private helper that appends an item with default values, then
 * fills in the fields its kind uses. Drawing order is list order. The returned reference lets a
 * caller adjust the new item.
 */
#include "preview/preview_item.h"

#include <utility>

namespace orvane {

// The reference points into the vector, so it may dangle once another item is added or the list is
// cleared or taken.
PreviewItem& PreviewCanvas::add(ItemKind kind) {
    PreviewItem& item = items_.emplace_back();
    item.kind = kind;
    return item;
}

PreviewItem& PreviewCanvas::line(std::vector<PreviewPoint> points, std::string_view fill, double width,
                                 bool round_caps) {
    PreviewItem& item = add(ItemKind::Line);
    item.points = std::move(points);
    item.fill = fill;
    item.width = width;
    item.round_caps = round_caps;
    return item;
}

PreviewItem& PreviewCanvas::boxed(ItemKind kind, double x0, double y0, double x1, double y1, std::string_view fill,
                                  std::string_view outline, double width) {
    PreviewItem& item = add(kind);
    // The corners are stored as given, without sorting or clipping to the canvas size.
    item.points = {{x0, y0}, {x1, y1}};
    item.fill = fill;
    item.outline = outline;
    item.width = width;
    return item;
}

PreviewItem& PreviewCanvas::oval(double x0, double y0, double x1, double y1, std::string_view fill,
                                 std::string_view outline, double width) {
    return boxed(ItemKind::Oval, x0, y0, x1, y1, fill, outline, width);
}

PreviewItem& PreviewCanvas::rectangle(double x0, double y0, double x1, double y1, std::string_view fill,
                                      std::string_view outline, double width) {
    return boxed(ItemKind::Rectangle, x0, y0, x1, y1, fill, outline, width);
}

PreviewItem& PreviewCanvas::polygon(std::vector<PreviewPoint> points, std::string_view fill, std::string_view outline,
                                    double width) {
    PreviewItem& item = add(ItemKind::Polygon);
    item.points = std::move(points);
    item.fill = fill;
    item.outline = outline;
    item.width = width;
    return item;
}

PreviewItem& PreviewCanvas::arc(double x0, double y0, double x1, double y1, double start, double extent, ArcStyle style,
                                std::string_view fill, std::string_view outline, double width) {
    // An arc is a boxed item first; the box holds the full ellipse, and start and extent then
    // choose the part of it.
    PreviewItem& item = boxed(ItemKind::Arc, x0, y0, x1, y1, fill, outline, width);
    item.start = start;
    item.extent = extent;
    item.arc_style = style;
    return item;
}

PreviewItem& PreviewCanvas::text(double x, double y, std::string_view text, std::string_view fill,
                                 std::optional<PreviewFont> font, TextAnchor anchor) {
    PreviewItem& item = add(ItemKind::Text);
    // Outline is left empty, since has_outline is false for texts.
    item.points = {{x, y}};
    item.text = text;
    item.fill = fill;
    item.font = std::move(font);
    item.anchor = anchor;
    return item;
}

}  // namespace orvane
