// Basic geometry 1: lines, dashes and outlines.
#include <algorithm>
#include <array>

#include "preview/icon_frame.h"
#include "preview/pattern_icons.h"

namespace orvane {
namespace {

using namespace icons;

// Draws one family of small icons, picked by number, from lines, dashes, dots and outlines.
// draw_basic1_icon wraps the caller's canvas, centre and scale in a Basic1 that lives for one
// call, and its switch turns the number into strokes given as offsets from the centre. Basic1
// supplies the stroke patterns that several icons repeat, and the free functions hold figures too
// long for a case. Nothing is kept here between calls. The order of strokes matters where a dot or
// a thin line shares its place with a wider one.
constexpr std::string_view CYAN = "#33ccff";

// Adds no fields to IconFrame, so its methods only compute offsets and pass them on. Positions and
// sizes are in icon units and grow with the scale, while stroke widths are in pixels and do not.
// The canvas is held by reference, so an instance must not outlive it.
class Basic1 : public icons::IconFrame {
public:
    using IconFrame::IconFrame;

    // The line cut into n dashes; dash i covers fractions i/n to (i + 0.85)/n, in palette colour i.
    void dashes(Offset a, Offset b, int n = 7, double width = 2.0, int first = 0) const {
        for (int i = 0; i < n; ++i) {
            // The last dash also stops 15% of its share early, so the line ends a little short of
            // b: 4 dashes from -20 to 20 cover -20 to -11.5, -10 to -1.5, 0 to 8.5 and 10 to 18.5.
            const double t0 = static_cast<double>(i) / n;
            const double t1 = (i + 0.85) / n;
            segment({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0}, {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1},
                    palette_color(first + i), width);
        }
    }
    // x1 is the centre of the first dot and step the distance between centres, so the last dot
    // sits at x1 + step * (count - 1).
    void dot_row(double x1, double y, int count, double step, std::string_view color = CYAN) const {
        for (int i = 0; i < count; ++i) filled_dot({x1 + step * i, y}, 2.0, color);
    }
    // Climbs to the right; y grows downwards, so going up subtracts step. A riser shares its
    // colour with the tread after it, so the colour changes at the foot of each riser. From (-36,
    // 34), 4 steps of 18 end at (36, -38).
    void stairs(Offset start, double step, int steps, int first = 0) const {
        Offset p = start;
        for (int i = 0; i < steps; ++i) {
            const Offset q{p.x + step, p.y};
            seg(p, q, palette_color(first + i));
            const Offset up{q.x, q.y - step};
            seg(q, up, palette_color(first + i + 1));
            p = up;
        }
    }
    // half is half the side: a half of 7 gives a square 14 units wide.
    void square(Offset c, double half, std::string_view color, double width = 2.0) const {
        box({c.x - half, c.y - half}, {c.x + half, c.y + half}, color, width);
    }
    // Three or four sides of a frame: top and sides in one colour, the base in another.
    void frame_with_base(double half_w, double half_h, std::string_view sides, std::string_view base) const {
        seg({-half_w, -half_h}, {half_w, -half_h}, sides);
        seg({half_w, -half_h}, {half_w, half_h}, sides);
        seg({-half_w, half_h}, {-half_w, -half_h}, sides);
        // Drawn last and 3 pixels wide against 2, so the base colour covers the two lower corners.
        seg({-half_w, half_h}, {half_w, half_h}, base, 3.0);
    }
    // The spokes spread evenly clockwise from first_deg, where -90 points straight up. With r0 = 0
    // they meet in the centre; a larger r0 leaves a hole there.
    void spokes(int n, double r0, double r1, double first_deg, int first_color = 1, double width = 2.0) const {
        for (int i = 0; i < n; ++i) {
            const double a = first_deg + 360.0 * i / n;
            seg(polar(r0, a), polar(r1, a), palette_color(first_color + i), width);
        }
    }
    // Belongs after the spokes, so that it covers the point where their colours meet.
    void centre_dot(double radius = 3.0) const { filled_dot({0, 0}, radius, WHITE); }
};

void square_spiral(const Basic1& f) {
    constexpr std::array<std::string_view, 6> colors = {"#d35bff", "#33ccff", "#44dd66",
                                                        "#ffd84d", "#ff4d4d", "#ffffff"};
    double x0 = -24, y0 = -24, x1 = 24, y1 = 24;
    for (std::string_view c : colors) {
        f.seg({x0, y0}, {x1, y0}, c);
        f.seg({x1, y0}, {x1, y1}, c);
        // The upper left corner moves in before the bottom stroke and the lower right one after
        // the left stroke, which keeps the strokes one unbroken line: the first turn starts at
        // (-24, -24) and ends at (-18, -18), where the second begins. Moving both corners at once
        // would give separate nested squares. The returns end the spiral once the corners have
        // passed each other.
        x0 += 6;
        y0 += 6;
        if (x0 > x1 || y0 > y1) return;
        f.seg({x1, y1}, {x0, y1}, c);
        f.seg({x0, y1}, {x0, y0}, c);
        x1 -= 6;
        y1 -= 6;
        if (x0 > x1 || y0 > y1) return;
    }
}

void star_with_inner_lines(const Basic1& f) {
    f.outline(Basic1::star(5, 35, 14), WHITE);
    // The left pair of lines is coloured and the right pair is its mirror image in white; they
    // follow the outline so that they lie over it.
    f.seg({0, T + 2}, {-10, -2}, "#ff4d4d");
    f.seg({-10, -2}, {L + 8, 6}, "#44dd66");
    f.seg({0, T + 2}, {10, -2}, WHITE);
    f.seg({10, -2}, {R - 8, 6}, WHITE);
}

void trefoil(const Basic1& f) {
    // Each petal is one leaf of a rose curve, a quarter turn wide.
    for (int petal = 0; petal < 3; ++petal) {
        std::vector<Offset> points;
        // The petals point up, to the lower right and to the lower left: -90, 30 and 150 degrees.
        const double centre = -90.0 + 120.0 * petal;
        for (int i = 0; i <= 24; ++i) {
            const double a = centre - 45.0 + 90.0 * i / 24;
            // Dividing by 90 instead of 180 doubles the angle, so the radius is 0 at both edges of
            // the quarter turn and 34 in the middle (i = 12). At the edges rounding may turn the
            // cosine slightly negative, which would put the point on the far side of the centre;
            // max holds it at 0. Both ends thus meet in the centre and the path needs no closing
            // stroke.
            points.push_back(polar(34.0 * std::max(0.0, std::cos((a - centre) * std::numbers::pi / 90.0)), a));
        }
        f.path(points, palette_color(1 + 2 * petal));
    }
}

// Steps of the given width and height up, then as many down: a pyramid of stairs.
void stair_pyramid(const Basic1& f, Offset start, double w, double h, int up) {
    Offset p = start;
    for (int i = 0; i < 2 * up; ++i) {
        const bool rising = i < up;
        // Going up, the riser comes before the tread; going down, the tread comes first. The last
        // tread up and the first one down therefore join into a top two treads wide. Icon 46
        // starts at (-38, 22) with w = 9.5, h = 11 and up = 4: it peaks at y = -22 and ends at
        // (38, 22), level with its start.
        const Offset turn = rising ? Offset{p.x, p.y - h} : Offset{p.x + w, p.y};
        const Offset next = rising ? Offset{turn.x + w, turn.y} : Offset{turn.x, turn.y + h};
        f.seg(p, turn, palette_color(i));
        f.seg(turn, next, palette_color(i + 1));
        p = next;
    }
}

}  // namespace

// The icon number is the only selector: 0 to 61 have a case, and any other number, negative ones
// included, gets the plain circle of the default. The caller's color shows in icons 11, 28, 44 and
// 54 and in that circle; the rest use palette colours or fixed ones.
void draw_basic1_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color) {
    const Basic1 f(canvas, cx, cy, scale, color);
    switch (icon) {
        case 0:
            f.dashes({L + 4, 0}, {R - 4, 0}, 9);
            break;
        case 1:
            f.dashes({L + 6, B - 6}, {R - 6, T + 6}, 8);
            break;
        case 2:
            f.dashes({-20, 0}, {20, 0}, 4);
            break;
        case 3:
            f.dashes({-16, 16}, {16, -16}, 4);
            break;
        case 4:
            // Both arms run from the top to the shared point at the bottom. The second starts two
            // palette places later, so dashes at the same height differ in colour.
            f.dashes({L + 4, T + 8}, {0, B - 8}, 5);
            f.dashes({R - 4, T + 8}, {0, B - 8}, 5, 2.0, 2);
            break;
        case 5:
            f.stairs({L + 4, B - 6}, 14, 6);
            break;
        case 6:
            f.dashes({L + 6, -12}, {R - 6, -12}, 7);
            f.dashes({L + 6, 12}, {R - 6, 12}, 7, 2.0, 3);
            break;
        case 7:
            f.seg({L + 4, 0}, {-9, 0}, palette_color(1));
            f.seg({9, 0}, {R - 4, 0}, palette_color(4));
            break;
        case 8:
            for (int i = 0; i < 3; ++i) f.seg({-18, -16.0 + 16 * i}, {18, -16.0 + 16 * i}, palette_color(1 + i));
            break;
        case 9:
            // Offsets start at minus half the total height so that the group is centred: three
            // gaps of 14 make 42, hence -21, -7, 7 and 21.
            for (int i = 0; i < 4; ++i) f.seg({-16, -21.0 + 14 * i}, {16, -21.0 + 14 * i}, palette_color(3 + i));
            break;
        case 10:
            f.seg({L + 4, 0}, {R - 4, 0}, CYAN, 1.0);
            // Eight dots have seven gaps, so dividing by 7 puts the first at -34 and the last at
            // 34. The thin line comes first so that the dots lie on it.
            for (int i = 0; i < 8; ++i) f.filled_dot({L + 8 + 68.0 * i / 7, 0}, 3.0, palette_color(i));
            break;
        case 11:
            // The empty colour makes seg fall back to the drawing colour.
            f.seg({L + 4, 0}, {R - 4, 0}, {}, 1.0);
            for (int i = 0; i < 11; ++i) f.filled_dot({L + 7 + 70.0 * i / 10, 0}, 2.0, palette_color(i + 1));
            break;
        case 12:
            for (int row = 0; row < 2; ++row) {
                for (int i = 0; i < 3; ++i) {
                    const double x = -26.0 + 26 * i;
                    f.seg({x - 8, -10.0 + 20 * row}, {x + 8, -10.0 + 20 * row}, CYAN);
                }
            }
            break;
        case 13:
            for (int i = 0; i < 5; ++i) {
                const double x = L + 6 + 15.0 * i;
                f.seg({x, T + 16 + 13.0 * i}, {x + 11, T + 16 + 13.0 * i}, palette_color(1 + i));
            }
            break;
        case 14:
            f.seg({0, T + 2}, {0, 0}, palette_color(4));
            f.seg({0, 0}, {0, B - 2}, palette_color(5));
            break;
        case 15:
            f.seg({L + 4, 0}, {R - 4, 0}, CYAN, 1.0);
            // Nine dots, eight gaps of 8.5: the row runs from -34 to 34.
            f.dot_row(L + 8, 0, 9, 68.0 / 8, WHITE);
            break;
        case 16:
            for (int i = 0; i < 8; ++i) {
                const double x = L + 7 + 10.0 * i;
                f.seg({x, -14}, {x, 14}, palette_color(i), 3.0);
            }
            break;
        case 17:
            f.spokes(3, 0, 30, -90, 1);
            f.centre_dot();
            break;
        case 18:
            f.spokes(4, 9, 34, 0, 1);
            f.centre_dot();
            break;
        case 19:
            f.spokes(3, 0, 37, -90, 4);
            f.centre_dot();
            break;
        case 20:
            f.seg({L + 2, 0}, {R - 2, 0}, palette_color(1));
            f.seg({0, T + 2}, {0, B - 2}, palette_color(4));
            break;
        case 21:
            f.seg({L + 4, T + 4}, {R - 4, B - 4}, palette_color(1));
            f.seg({R - 4, T + 4}, {L + 4, B - 4}, palette_color(4));
            // A small V with its point at (0, -14), set into the upper opening of the cross.
            f.seg({-12, T + 10}, {0, -14}, palette_color(2));
            f.seg({0, -14}, {12, T + 10}, palette_color(2));
            break;
        case 22: {
            constexpr double h = 30, gap = 6;
            for (int side = 0; side < 4; ++side) {
                const std::string_view c = palette_color(side + 1);
                // A corner of a square lies sqrt(2) times half its side from the centre, so the
                // polar points are the corners (±30, ±30), clockwise from the upper left.
                const Offset a = polar(h * std::numbers::sqrt2, -135.0 + 90.0 * side);
                const Offset b = polar(h * std::numbers::sqrt2, -45.0 + 90.0 * side);
                const Offset mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
                // (ux, uy) is the unit vector along the side, whose length is 2 * h. Each side is
                // drawn as two pieces that stop gap units from its middle: the top one covers -30
                // to -6 and 6 to 30. The corner dots follow, over the ends of the sides.
                const double ux = (b.x - a.x) / (2 * h), uy = (b.y - a.y) / (2 * h);
                f.seg(a, {mid.x - ux * gap, mid.y - uy * gap}, c);
                f.seg({mid.x + ux * gap, mid.y + uy * gap}, b, c);
            }
            for (const Offset& corner : Basic1::regular(4, h * std::numbers::sqrt2, -135.0)) {
                f.filled_dot(corner, 2.5, WHITE);
            }
            break;
        }
        case 23:
            f.seg({L + 10, 16}, {0, -18}, palette_color(1));
            f.seg({0, -18}, {R - 10, 16}, palette_color(2));
            break;
        case 24:
            f.frame_with_base(34, 22, WHITE, palette_color(1));
            break;
        case 25: {
            const std::vector<Offset> corners = {{0, T + 4}, {R - 4, 0}, {0, B - 4}, {L + 4, 0}};
            // A side has four dashes but the first colour advances by two, so neighbouring sides
            // share two palette places.
            for (int i = 0; i < 4; ++i) f.dashes(corners[i], corners[(i + 1) % 4], 4, 2.0, i * 2);
            break;
        }
        case 26:
            f.palette_path(Basic1::regular(5, 32), 1, 2.0, true);
            break;
        case 27:
            // Starting at -112.5, half a corner step before the usual -90, gives the octagon a
            // flat top instead of a point.
            f.palette_path(Basic1::regular(8, 32, -112.5), 0, 2.0, true);
            break;
        case 28:
            f.seg({L + 4, 0}, {R - 4, 0});
            break;
        case 29: {
            constexpr double h = 32, arm = 13;
            for (int c = 0; c < 4; ++c) {
                // The signs walk the corners clockwise from the upper left: (-,-), (+,-), (+,+),
                // (-,+). Subtracting arm inside the brackets makes both strokes run inwards: the
                // first corner goes from (-32, -32) to (-19, -32) and to (-32, -19).
                const double sx = (c == 0 || c == 3) ? -1 : 1;
                const double sy = c < 2 ? -1 : 1;
                const std::string_view col = palette_color(c + 1);
                f.seg({sx * h, sy * h}, {sx * (h - arm), sy * h}, col);
                f.seg({sx * h, sy * h}, {sx * h, sy * (h - arm)}, col);
            }
            break;
        }
        case 30:
            f.spokes(4, 0, 32, -45, 3);
            f.centre_dot();
            break;
        case 31:
            f.palette_path(Basic1::star(5, 34, 14), 0, 2.0, true);
            break;
        case 32:
            // The same star twice: the wide coloured stroke must come first, or it would cover the
            // thin white one and the edge would lose its light core.
            f.outline(Basic1::star(6, 34, 18), palette_color(4), 4.0);
            f.outline(Basic1::star(6, 34, 18), WHITE, 1.0);
            break;
        case 33:
            f.palette_path(Basic1::star(8, 36, 15), 0, 2.0, true);
            break;
        case 34:
            f.spokes(8, 0, 34, -90, 0);
            break;
        case 35: {
            for (int q = 0; q < 4; ++q) {
                const double sx = (q == 0 || q == 3) ? -1 : 1;
                const double sy = q < 2 ? -1 : 1;
                const std::string_view col = palette_color(q + 1);
                f.box({sx * 14, sy * 12}, {sx * 34, sy * 30}, col);
                // The box corner nearest the centre, (14, 12) with the signs applied, is also
                // where its thin connecting line starts.
                f.seg({sx * 14, sy * 12}, {0, 0}, WHITE, 1.0);
            }
            break;
        }
        case 36:
            trefoil(f);
            break;
        case 37:
            f.spokes(5, 12, 32, -90, 1);
            break;
        case 38:
            f.spokes(3, 8, 32, -90, 1, 6.0);
            break;
        case 39: {
            for (int i = 0; i < 2; ++i) {
                const double a = 45.0 + 90.0 * i;
                // u points along the bar and v across it, so the corners are ±hl along u and ±hw
                // along v, a bar of 56 by 12. They are listed in order around the bar; swapping
                // two would make the outline cross itself.
                const Offset u = polar(1, a), v = polar(1, a + 90.0);
                const double hl = 28, hw = 6;
                f.outline({{u.x * hl + v.x * hw, u.y * hl + v.y * hw},
                           {-u.x * hl + v.x * hw, -u.y * hl + v.y * hw},
                           {-u.x * hl - v.x * hw, -u.y * hl - v.y * hw},
                           {u.x * hl - v.x * hw, u.y * hl - v.y * hw}},
                          palette_color(1 + 3 * i));
            }
            f.seg({-14, 0}, {L + 4, 0}, palette_color(2));
            f.seg({14, 0}, {R - 4, 0}, palette_color(2));
            break;
        }
        case 40:
            // The second triangle is the first turned by half a turn: each corner has both signs
            // reversed.
            f.palette_path({{-20, -18}, {-2, 14}, {-38, 14}}, 1, 2.0, true);
            f.palette_path({{20, 18}, {38, -14}, {2, -14}}, 4, 2.0, true);
            break;
        case 41:
            for (int c = 0; c < 4; ++c) {
                const double sx = (c == 0 || c == 3) ? -1 : 1;
                const double sy = c < 2 ? -1 : 1;
                f.square({sx * 26, sy * 26}, 7, palette_color(c + 1));
            }
            break;
        case 42:
            for (int i = 0; i < 10; ++i) f.square({L + 6 + 70.0 * i / 9, 0}, 3, palette_color(i), 1.0);
            break;
        case 43:
            f.seg({L + 8, 16}, {R - 8, 16}, palette_color(2));
            break;
        case 44:
            f.filled_dot({0, 0}, 4.0, color);
            break;
        case 45:
            f.stairs({L + 6, B - 8}, 18, 4, 2);
            break;
        case 46:
            stair_pyramid(f, {L + 4, 22}, 9.5, 11, 4);
            break;
        case 47:
            f.square({0, 0}, 8, palette_color(4));
            break;
        case 48:
            f.square({0, -15}, 7, palette_color(1));
            f.square({0, 15}, 7, palette_color(4));
            break;
        case 49:
            f.dashes({-14, T + 6}, {0, B - 6}, 5);
            f.dashes({14, T + 6}, {0, B - 6}, 5, 2.0, 3);
            break;
        case 50: {
            std::vector<Offset> points;
            // Six points make five segments, so the x step is 72 / 5 and the zigzag spans -36 to
            // 36, starting at the top.
            for (int i = 0; i < 6; ++i) points.push_back({L + 6 + 72.0 * i / 5, i % 2 == 0 ? -14.0 : 14.0});
            f.palette_path(points, 1);
            break;
        }
        case 51:
            f.palette_path({{L + 6, T + 14}, {-16, B - 14}, {0, -6}, {16, B - 14}, {R - 6, T + 14}}, 1);
            break;
        case 52: {
            std::vector<Offset> points;
            for (int i = 0; i <= 10; ++i) points.push_back({L + 4 + 76.0 * i / 10, i % 2 == 0 ? -6.0 : 6.0});
            f.palette_path(points, 0);
            break;
        }
        case 53:
            square_spiral(f);
            break;
        case 54:
            f.seg({L + 4, B - 4}, {R - 4, T + 4});
            break;
        case 55:
            f.dashes({L + 4, 0}, {R - 20, 0}, 8, 1.0);
            break;
        case 56:
            f.dashes({L + 4, 0}, {R - 4, 0}, 12, 1.0);
            break;
        case 57:
            f.spokes(5, 0, 32, -90, 1);
            f.centre_dot();
            break;
        case 58:
            f.palette_path(Basic1::regular(3, 34), 1, 2.0, true);
            break;
        case 59:
            f.frame_with_base(28, 28, WHITE, palette_color(3));
            break;
        case 60:
            star_with_inner_lines(f);
            break;
        case 61: {
            const std::vector<Offset> tips = Basic1::regular(5, 34);
            // Joining each tip to the next but one draws a five-pointed star: 0-2, 1-3, 2-4, 3-0,
            // 4-1. The remainder wraps the last two chords back to the first tips.
            for (int i = 0; i < 5; ++i) f.seg(tips[i], tips[(i + 2) % 5], palette_color(i + 1));
            break;
        }
        default:
            f.circle({0, 0}, 45, color, 3.0);
            break;
    }
}

}  // namespace orvane
