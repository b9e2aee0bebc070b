// Basic geometry 2: circles, arcs, waves and outlines.
#include <cmath>
#include <numbers>

#include "preview/icon_frame.h"
#include "preview/pattern_icons.h"

namespace orvane {
namespace {

using namespace icons;

// Draws a second family of numbered icons, mostly circles, arcs, waves and curves.
// draw_basic2_icon wraps the caller's canvas, centre and scale in a Basic2 for one call, and its
// switch composes each figure from the class's helpers or hands it to a free function. Canvas
// ovals serve for full circles, while arcs and free curves are approximated by short straight
// segments, which also lets their colour change along the way. Angles are radians in arc,
// dashed_arc and polar_curve but degrees in polar, regular and star.
constexpr double PI = std::numbers::pi;
constexpr std::string_view GREEN = "#44dd66";
constexpr std::string_view RED = "#ff4d4d";

class Basic2 : public icons::IconFrame {
public:
    using IconFrame::IconFrame;

    // Hides the seg of IconFrame: without a colour it draws in white, not in the drawing colour.
    // An empty colour is passed on as it is, so the base class's fallback does not apply here.
    void seg(Offset a, Offset b, std::string_view color = WHITE, double width = 2.0) const {
        segment(a, b, color, width);
    }
    void ring(Offset c, double r, std::string_view color = WHITE, double width = 2.0) const {
        circle(c, r, color, width);
    }
    // A heptagon inscribed in the circle, side k in palette colour k.
    void seven_ring(Offset c, double r) const { palette_path(regular(7, r, 0.0, c), 0, 2.0, true); }
    // n segments along the circle from a0 to a1 (radians).
    void arc(Offset c, double r, double a0, double a1, std::string_view color = WHITE, int n = 16) const {
        // Starting from the exact point at a0 and taking each angle from i, not from a running
        // sum, keeps rounding from adding up. y grows downwards, so rising angles run clockwise:
        // PI to 2 * PI is the upper half.
        Offset prev{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
        for (int i = 1; i <= n; ++i) {
            const double a = a0 + (a1 - a0) * i / n;
            const Offset next{c.x + r * std::cos(a), c.y + r * std::sin(a)};
            seg(prev, next, color);
            prev = next;
        }
    }
    // Zigzag from x = left + 8; segment i falls (even i) or rises (odd i) across y0.
    void wave(double y0, double amplitude = 4, double step = 8, int count = 10, std::string_view color = WHITE,
              double width = 2.0) const {
        for (int i = 0; i < count; ++i) {
            const double x = L + 8 + step * i;
            const double sign = i % 2 == 0 ? 1.0 : -1.0;
            // Segment i ends at the height where segment i + 1 starts, so the zigzag is unbroken.
            // The word "palette" in place of a colour gives each segment its own palette colour.
            seg({x, y0 - sign * amplitude}, {x + step, y0 + sign * amplitude},
                color == "palette" ? palette_color(i) : color, width);
        }
    }
    // Dashes along a circle: count pieces from a0 to a1 (radians), each `fill` of its share.
    void dashed_arc(Offset c, double r, double a0, double a1, int count, double fill, bool palette,
                    int first = 0) const {
        const double share = (a1 - a0) / count;
        for (int i = 0; i < count; ++i) {
            const double s = a0 + share * i;
            // Three segments are enough for such short pieces. The gap follows the piece, so the
            // last one stops before a1: 12 pieces over a full circle with fill 0.65 draw 19.5
            // degrees of every 30.
            arc(c, r, s, s + share * fill, palette ? palette_color(first + i) : color_, 3);
        }
    }
    // Three rings from the outside in, evenly spaced: r = 15 gives radii 15, 10 and 5.
    void target(Offset c, double r, int first) const {
        for (int i = 0; i < 3; ++i) ring(c, r * (3 - i) / 3, palette_color(first + i));
    }
    // A closed polar curve r(a), cut into pieces coloured in turn.
    template <class Radius>
    void polar_curve(Radius radius, int points, int colour_runs, double a0 = 0.0, double turn = 2 * PI) const {
        std::vector<Offset> p;
        p.reserve(static_cast<std::size_t>(points));
        for (int i = 0; i < points; ++i) {
            const double a = a0 + turn * i / points;
            const double r = radius(a);
            p.push_back({r * std::cos(a), r * std::sin(a)});
        }
        for (int i = 0; i < points; ++i) {
            // The multiplication comes before the integer division; i / points first would be 0
            // throughout. With 72 points and 6 runs, 12 segments in a row share a colour. The last
            // segment returns to the first point, so the radius function must lead back to its
            // start after turn.
            seg(p[i], p[(i + 1) % points], palette_color(1 + i * colour_runs / points));
        }
    }
    // size goes to the font as given, not multiplied by the icon's scale.
    void word(std::string_view text, int size, std::string_view color) const { label({0, 0}, text, color, size); }
};

void heart(const Basic2& f) {
    std::vector<Offset> points;
    for (int k = 0; k < 80; ++k) {
        const double a = k * 2 * PI / 80;
        // The minus sign turns the curve upright, as y grows downwards. k = 0 gives the notch at
        // (0, -4) and k = 40 the tip at (0, 28). The loop stops at 79 because the closed path adds
        // the side back to the start.
        points.push_back({std::sin(a) * 28,
                          -(std::cos(a) - 0.5 * std::cos(2 * a) - 0.2 * std::cos(3 * a) - 0.1 * std::cos(4 * a)) * 20});
    }
    f.path(points, RED, 2.0, true);
}

void spiral_out(const Basic2& f) {
    Offset prev{0, 0};
    for (int i = 1; i <= 70; ++i) {
        // Angle and radius both grow in proportion to i, so the turns are evenly spaced, about
        // 14.7 units apart. The last radius is 70 * 0.56 = 39.2, which stays inside the square.
        const double a = 0.24 * i;
        const double r = i * 0.56;
        const Offset next{r * std::cos(a), r * std::sin(a)};
        f.seg(prev, next, palette_color(i));
        prev = next;
    }
}

void axes(const Basic2& f, double scale) {
    f.box({L + 6, T + 6}, {R - 6, B - 6}, WHITE);
    f.seg({L + 6, 0}, {R - 6, 0}, WHITE, 1.0);
    f.seg({0, T + 6}, {0, B - 6}, WHITE, 1.0);
    // Label sizes do not follow the scale by themselves, so it is passed in and applied here. The
    // cast cuts off the fraction: a scale of 0.7 gives 5, not 6.
    const int size = static_cast<int>(8 * scale);
    f.label({8, 6}, "x", WHITE, size);
    f.label({-4, T + 12}, "y", WHITE, size);
}

}  // namespace

// Numbers 2 to 53 and 60 to 63 have a case of their own. New icons need a free number, since any
// without a case ends in the default heptagon.
void draw_basic2_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color) {
    const Basic2 f(canvas, cx, cy, scale, color);
    switch (icon) {
        case 2:
            f.ring({20, -20}, 10, palette_color(4));
            break;
        case 3:
            f.seven_ring({14, -14}, 17);
            break;
        case 4:
            f.ring({-18, 0}, 15, palette_color(1));
            f.ring({18, 0}, 15, palette_color(4));
            break;
        case 5:
            f.ring({0, -22}, 12, palette_color(1));
            // The line spans exactly the space between the rings: centres at ±22 less the radius
            // 12 leave -10 to 10.
            f.seg({0, -10}, {0, 10}, WHITE);
            f.ring({0, 22}, 12, palette_color(4));
            break;
        case 6:
            for (int i = 0; i < 3; ++i) f.ring({-26.0 + 26 * i, 0}, 11, palette_color(1 + i));
            break;
        case 7:
            for (int i = 0; i < 4; ++i) f.ring({-30.0 + 20 * i, 0}, 8, palette_color(1 + i));
            break;
        case 8:
            for (int i = 0; i < 6; ++i) f.ring({-32.5 + 13 * i, 0}, 5, palette_color(1 + i));
            break;
        case 9:
            // Ring centres sit on a circle of radius 20, the first straight up.
            for (int i = 0; i < 3; ++i) f.ring(polar(20, -90.0 + 120 * i), 11, palette_color(2 + i));
            break;
        case 10:
            for (int i = 0; i < 4; ++i) f.ring(polar(28, -135.0 + 90 * i), 10, palette_color(1 + i));
            break;
        case 11:
            for (int i = 0; i < 6; ++i) f.ring({-30.0 + 12 * i, -30.0 + 12 * i}, 6, palette_color(1 + i));
            break;
        case 12:
            f.ring({0, 0}, 18, palette_color(4));
            f.ring({0, 0}, 8, palette_color(2));
            break;
        case 13:
            for (int i = 0; i < 4; ++i) {
                // x rises while y falls, so the row climbs from the lower left to the upper right,
                // centred on the origin.
                const Offset c{-27.0 + 18 * i, 21.0 - 14 * i};
                f.ring(c, 8, palette_color(1 + i));
                f.ring(c, 4, WHITE);
            }
            break;
        case 14:
            for (int i = 0; i < 7; ++i) {
                const Offset c{-34.5 + 11.5 * i, 0};
                f.ring(c, 5.5, palette_color(i));
                f.ring(c, 2.2, WHITE, 1.0);
            }
            break;
        case 15:
            f.dashed_arc({0, 0}, 32, 0, 2 * PI, 12, 0.65, true);
            break;
        case 16:
            for (int i = 0; i < 3; ++i) {
                // Arcs centred on up, lower right and lower left. Each reaches 0.75 radians to
                // both sides, about 86 degrees, which leaves gaps of about 34.
                const double a = -PI / 2 + i * 2 * PI / 3;
                f.arc({0, 0}, 32, a - 0.75, a + 0.75, palette_color(1 + 2 * i));
            }
            break;
        case 17:
            for (int i = 0; i < 4; ++i) {
                const double a = -PI / 4 + i * PI / 2;
                f.arc({0, 0}, 32, a - 0.5, a + 0.5, palette_color(1 + i));
            }
            break;
        case 18:
            f.arc({0, 0}, 32, -PI / 3, PI / 3, palette_color(1));
            f.arc({0, 0}, 32, 2 * PI / 3, 4 * PI / 3, palette_color(4));
            break;
        case 19:
            f.dashed_arc({0, 0}, 32, -PI / 3, PI / 3, 12, 0.6, true);
            break;
        case 20:
            // Trimming PI / 8 off both ends of the upper half leaves an arch of 135 degrees.
            f.arc({0, 0}, 32, PI + PI / 8, 2 * PI - PI / 8, palette_color(4));
            break;
        case 21:
            f.dashed_arc({0, 0}, 32, PI + PI / 8, 2 * PI - PI / 8, 12, 0.6, true);
            break;
        case 22:
            // Both arches use the same angles and count, so their dashes line up along the radii.
            // The centre is lowered to y = 8 to balance the arches in the square.
            f.dashed_arc({0, 8}, 36, PI + PI / 7, 2 * PI - PI / 7, 8, 0.7, true, 1);
            f.dashed_arc({0, 8}, 26, PI + PI / 7, 2 * PI - PI / 7, 8, 0.7, true, 4);
            break;
        case 23:
            spiral_out(f);
            break;
        case 24:
            f.target({-20, 0}, 15, 1);
            f.target({20, 0}, 15, 4);
            break;
        case 25:
            f.target({-25, 0}, 13, 1);
            // Reaches from the edge of one target to the other: 25 - 13 = 12.
            f.seg({-12, 0}, {12, 0}, WHITE);
            f.target({25, 0}, 13, 4);
            break;
        case 26:
            for (int i = 0; i < 3; ++i) f.target(polar(19, -90.0 + 120 * i), 12, 1 + 2 * i);
            break;
        case 27:
            f.ring({0, 0}, 7, palette_color(0));
            // Six centres at radius 19 are also 19 apart, so rings of radius 7 leave 5 units
            // between neighbours and around the middle one.
            for (int i = 1; i < 7; ++i) f.ring(polar(19, -90.0 + 60 * (i - 1)), 7, palette_color(i));
            break;
        case 28:
            for (int i = 0; i < 4; ++i) f.ring({-27.0 + 18 * i, -27.0 + 18 * i}, 9, palette_color(1 + i));
            break;
        case 29:
            f.wave(0, 12, 8, 9, "palette");
            break;
        case 30:
            f.wave(0, 12, 6.5, 11, "palette");
            break;
        case 31:
            f.wave(0, 3, 6.5, 11, WHITE, 1.0);
            break;
        case 32:
            for (int i = 0; i < 7; ++i) {
                const double y = T + 9 + 11.0 * i;
                f.seg({-7, y + 3}, {7, y - 3}, palette_color(i));
            }
            break;
        case 33:
            for (int i = 0; i < 7; ++i) {
                const double y = T + 6 + 8.0 * i;
                f.seg({-6, y + 2.5}, {6, y - 2.5}, palette_color(i));
            }
            f.wave(B - 12, 4, 8, 9, "palette");
            break;
        case 34: {
            for (int i = 0; i < 6; ++i) {
                const double a = -90.0 + 60 * i;
                f.seg(polar(14, a), polar(34, a), palette_color(1 + i));
            }
            Offset prev{0, 0};
            for (int i = 1; i <= 24; ++i) {
                // 24 steps of 30 degrees make two turns and end at radius 10.08, inside the 14 at
                // which the spokes begin.
                const Offset next = polar(i * 0.42, i * 30.0);
                f.seg(prev, next, WHITE, 1.0);
                prev = next;
            }
            break;
        }
        case 35:
            f.palette_path(Basic2::star(13, 35, 27), 0, 2.0, true);
            break;
        case 36:
            for (int i = 0; i < 10; ++i) {
                const double a = -90.0 + 36 * i;
                // The outer end lies 24 degrees further clockwise than the inner one, which slants
                // the strokes into a pinwheel.
                f.seg(polar(8, a), polar(34, a + 24), palette_color(i));
            }
            break;
        case 37:
            for (int i = 0; i < 8; ++i) f.ring(polar(26, -90.0 + 45 * i), 6, palette_color(i));
            break;
        case 38:
            f.palette_path(Basic2::star(10, 35, 19), 0, 2.0, true);
            break;
        case 39:
            // The radius swings between 23 and 33 with six bulges. Starting at -PI / 2, in a dip,
            // makes each of the six colour runs cover one bulge from dip to dip.
            f.polar_curve([](double a) { return 28 + 5 * std::cos(6 * a); }, 72, 6, -PI / 2);
            break;
        case 40:
            heart(f);
            break;
        case 41:
            for (int i = 0; i < 8; ++i) {
                const double a = -90.0 + 45 * i;
                f.palette_path({polar(11, a - 13), polar(34, a), polar(11, a + 13)}, i, 2.0, true);
            }
            f.ring({0, 0}, 6, WHITE);
            break;
        case 42: {
            std::vector<Offset> points;
            for (int i = 0; i <= 60; ++i) {
                const double t = i / 60.0;
                // Winds inwards from radius 36 at the top to radius 2 after 900 degrees, two and a
                // half turns, in steps of 15.
                points.push_back(polar(36 * (1 - t) + 2 * t, -90.0 + 900.0 * t));
            }
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                // Nine segments share a colour, so the 60 segments use palette colours 0 to 6.
                f.seg(points[i], points[i + 1], palette_color(static_cast<int>(i) / 9));
            }
            break;
        }
        case 43:
            f.ring({0, 0}, 32, palette_color(4));
            f.ellipse({0, 0}, 20, 10, palette_color(2));
            break;
        case 44:
            for (int i = 0; i < 10; ++i) {
                const double a = -90.0 + 36 * i;
                f.palette_path({polar(30, a), polar(22, a - 9), polar(22, a + 9)}, i, 1.5, true);
            }
            break;
        case 45:
            f.palette_path(Basic2::star(8, 35, 16), 0, 2.0, true);
            break;
        case 46:
            // Half a turn is enough: where cos(3a) is negative the point falls on the opposite
            // side, and at a = PI the curve is back at (34, 0). A full turn would trace the same
            // three petals twice.
            f.polar_curve([](double a) { return 34 * std::cos(3 * a); }, 90, 3, 0, PI);
            break;
        case 47:
            // With cos(2a) the four petals need the full turn. Starting at -PI / 4, where the
            // radius is 0, gives each petal 30 points and a single colour.
            f.polar_curve([](double a) { return 34 * std::cos(2 * a); }, 120, 4, -PI / 4);
            break;
        case 48:
            f.arc({0, 0}, 30, PI + PI / 7, 2 * PI - PI / 7, palette_color(1));
            f.arc({0, 0}, 30, PI / 7, PI - PI / 7, palette_color(4));
            break;
        case 49:
            axes(f, scale);
            break;
        case 50:
            f.ring({0, 0}, 4, palette_color(4));
            break;
        case 51:
            f.seg({0, T + 4}, {0, 0}, palette_color(1));
            f.seg({0, 0}, {0, B - 4}, palette_color(2));
            break;
        case 52:
            for (int i = 0; i < 10; ++i) f.ring(polar(28, -90.0 + 36 * i), 3, palette_color(i), 1.5);
            break;
        case 53: {
            f.ring({0, 0}, 33, palette_color(4));
            const std::vector<Offset> tips = Basic2::regular(5, 28);
            // Each tip is joined to the next but one, which gives a five-pointed star inside the
            // ring; the thin cross is drawn over it.
            for (int i = 0; i < 5; ++i) f.seg(tips[i], tips[(i + 2) % 5], palette_color(2));
            f.seg({L + 4, 0}, {R - 4, 0}, palette_color(1), 1.0);
            f.seg({0, T + 4}, {0, B - 4}, palette_color(1), 1.0);
            break;
        }
        case 60:
            f.word("RANDOM", 11, GREEN);
            break;
        case 61:
            f.word("LINE", 11, RED);
            break;
        case 62:
            f.word("ANIMATION", 9, GREEN);
            break;
        case 63:
            f.word("OUTDOOR", 10, GREEN);
            break;
        default:
            f.seven_ring({0, 0}, 34);
            break;  // icons 0, 1, 54-59 and any unknown number
    }
}

}  // namespace orvane
