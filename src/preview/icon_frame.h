#pragma once
// What every icon family shares: the icon's square, coordinates given as offsets from the
// centre in unscaled units (the square runs from -42 to 42), and the basic items.
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <vector>

#include "preview/preview_colors.h"
#include "preview/preview_item.h"

namespace orvane::icons {

// Edges of the square in units.
inline constexpr double L = -42.0;
inline constexpr double R = 42.0;
inline constexpr double T = -42.0;
inline constexpr double B = 42.0;

inline constexpr std::string_view WHITE = "#ffffff";

struct Offset {
    double x;
    double y;
};

// A point at radius r and angle deg (clockwise on screen from the positive x axis).
inline Offset polar(double r, double deg, Offset around = {0.0, 0.0}) {
    const double a = deg * std::numbers::pi / 180.0;
    return {around.x + r * std::cos(a), around.y + r * std::sin(a)};
}

class IconFrame {
public:
    IconFrame(PreviewCanvas& canvas, double cx, double cy, double scale, std::string_view color)
        : canvas_(canvas), cx_(cx), cy_(cy), k_(scale), color_(color) {}

    std::string_view color() const { return color_; }
    PreviewPoint at(double dx, double dy) const { return {cx_ + dx * k_, cy_ + dy * k_}; }
    PreviewPoint at(Offset o) const { return at(o.x, o.y); }
    double len(double units) const { return units * k_; }

    // A straight line with round caps, width in pixels.
    void segment(Offset a, Offset b, std::string_view color, double width = 2.0) const {
        canvas_.line({at(a), at(b)}, color, width, true);
    }
    // A segment in the drawing colour unless another is given.
    void seg(Offset a, Offset b, std::string_view color = {}, double width = 2.0) const {
        segment(a, b, color.empty() ? color_ : color, width);
    }
    // Consecutive points joined by one segment each, so recolouring can split them.
    void path(const std::vector<Offset>& points, std::string_view color, double width = 2.0,
              bool closed = false) const {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) segment(points[i], points[i + 1], color, width);
        if (closed && points.size() > 2) segment(points.back(), points.front(), color, width);
    }
    // As path, segment i in palette colour first + i.
    void palette_path(const std::vector<Offset>& points, int first = 0, double width = 2.0, bool closed = false) const {
        const std::size_t n = points.size();
        const std::size_t count = closed ? n : (n == 0 ? 0 : n - 1);
        for (std::size_t i = 0; i < count; ++i) {
            segment(points[i], points[(i + 1) % n], palette_color(first + static_cast<int>(i)), width);
        }
    }
    void filled_dot(Offset c, double radius, std::string_view color) const {
        const PreviewPoint p = at(c);
        const double r = len(radius);
        canvas_.oval(p.x - r, p.y - r, p.x + r, p.y + r, color, "");
    }
    void circle(Offset c, double radius, std::string_view color, double width = 2.0) const {
        const PreviewPoint p = at(c);
        const double r = len(radius);
        canvas_.oval(p.x - r, p.y - r, p.x + r, p.y + r, "", color, width);
    }
    void ellipse(Offset c, double rx, double ry, std::string_view color, double width = 2.0) const {
        const PreviewPoint p = at(c);
        canvas_.oval(p.x - len(rx), p.y - len(ry), p.x + len(rx), p.y + len(ry), "", color, width);
    }
    void box(Offset a, Offset b, std::string_view color, double width = 2.0) const {
        const PreviewPoint p = at(a);
        const PreviewPoint q = at(b);
        canvas_.rectangle(p.x, p.y, q.x, q.y, "", color, width);
    }
    void outline(const std::vector<Offset>& corners, std::string_view color, double width = 2.0) const {
        std::vector<PreviewPoint> points;
        points.reserve(corners.size());
        for (const Offset& o : corners) points.push_back(at(o));
        canvas_.polygon(std::move(points), "", color, width);
    }
    void label(Offset c, std::string_view text, std::string_view color, int point_size) const {
        canvas_.text(at(c).x, at(c).y, text, color, PreviewFont{"Segoe UI", point_size, true});
    }

    // n corners of a regular polygon, the first at angle first_deg.
    static std::vector<Offset> regular(int n, double radius, double first_deg = -90.0, Offset around = {}) {
        std::vector<Offset> points;
        points.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) points.push_back(polar(radius, first_deg + 360.0 * i / n, around));
        return points;
    }
    // A star of `points` tips: corners alternate the outer and inner radius.
    static std::vector<Offset> star(int points, double outer, double inner, double first_deg = -90.0,
                                    Offset around = {}) {
        std::vector<Offset> corners;
        corners.reserve(static_cast<std::size_t>(2 * points));
        for (int i = 0; i < 2 * points; ++i) {
            corners.push_back(polar(i % 2 == 0 ? outer : inner, first_deg + 180.0 * i / points, around));
        }
        return corners;
    }
    // count points evenly from a to b inclusive; one point sits midway.
    static std::vector<Offset> spread(Offset a, Offset b, int count) {
        std::vector<Offset> points;
        if (count <= 0) return points;
        if (count == 1) return {{(a.x + b.x) / 2, (a.y + b.y) / 2}};
        points.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / (count - 1);
            points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        return points;
    }
    // count points on an arc from start_deg to end_deg inclusive (backwards when end < start).
    static std::vector<Offset> arc_points(double start_deg, double end_deg, double radius, int count,
                                          Offset around = {}) {
        std::vector<Offset> points;
        if (count <= 0) return points;
        if (count == 1) return {polar(radius, start_deg, around)};
        points.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            points.push_back(polar(radius, start_deg + (end_deg - start_deg) * i / (count - 1), around));
        }
        return points;
    }

protected:
    PreviewCanvas& canvas_;
    double cx_;
    double cy_;
    double k_;
    std::string_view color_;
};

}  // namespace orvane::icons
