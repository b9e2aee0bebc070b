#pragma once
// A preview picture as a list of drawn items, so the drawing rules can be checked and the
// colours read back and changed without any pixels; the interface paints the list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

enum class ItemKind { Line, Oval, Polygon, Rectangle, Arc, Text };

struct PreviewPoint {
    double x;
    double y;
    bool operator==(const PreviewPoint&) const = default;
};

// An empty family means the painter's default font; a size of 0 or less its default size.
struct PreviewFont {
    std::string family;
    int size = 0;
    bool bold = false;
    bool operator==(const PreviewFont&) const = default;
};

enum class TextAnchor { Center, TopLeft };
enum class ArcStyle { PieSlice, Chord, Arc };

// Colours are "#rrggbb" texts; an empty text is no colour (nothing is drawn with it).
// Lines and texts have a fill only: for them `outline` stays empty and is never drawn.
struct PreviewItem {
    ItemKind kind = ItemKind::Line;
    // Line and polygon: the corners in order. Oval, rectangle and arc: the two corners of
    // the bounding box. Text: the anchor point.
    std::vector<PreviewPoint> points;
    std::string fill;
    std::string outline;
    double width = 1.0;
    bool round_caps = false;
    // Arc: degrees, counter-clockwise on screen from three o'clock.
    double start = 0.0;
    double extent = 90.0;
    ArcStyle arc_style = ArcStyle::PieSlice;
    std::string text;
    std::optional<PreviewFont> font;
    TextAnchor anchor = TextAnchor::Center;

    bool has_outline() const { return kind != ItemKind::Line && kind != ItemKind::Text; }
    bool operator==(const PreviewItem&) const = default;
};

// The drawing surface the preview rules and the icon library write into.
class PreviewCanvas {
public:
    PreviewCanvas(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<PreviewItem>& items() const { return items_; }
    std::vector<PreviewItem>& items() { return items_; }
    std::vector<PreviewItem> take_items() { return std::move(items_); }
    void clear() { items_.clear(); }

    PreviewItem& line(std::vector<PreviewPoint> points, std::string_view fill, double width = 1.0,
                      bool round_caps = false);
    PreviewItem& oval(double x0, double y0, double x1, double y1, std::string_view fill, std::string_view outline,
                      double width = 1.0);
    PreviewItem& rectangle(double x0, double y0, double x1, double y1, std::string_view fill, std::string_view outline,
                           double width = 1.0);
    PreviewItem& polygon(std::vector<PreviewPoint> points, std::string_view fill, std::string_view outline,
                         double width = 1.0);
    PreviewItem& arc(double x0, double y0, double x1, double y1, double start, double extent, ArcStyle style,
                     std::string_view fill, std::string_view outline, double width = 1.0);
    PreviewItem& text(double x, double y, std::string_view text, std::string_view fill,
                      std::optional<PreviewFont> font = std::nullopt, TextAnchor anchor = TextAnchor::Center);

private:
    PreviewItem& add(ItemKind kind);
    PreviewItem& boxed(ItemKind kind, double x0, double y0, double x1, double y1, std::string_view fill,
                       std::string_view outline, double width);

    int width_;
    int height_;
    std::vector<PreviewItem> items_;
};

}  // namespace orvane
