// Edge highlight: dots, dashes, polygons and dotted arcs.
#include "preview/icon_frame.h"
#include "preview/pattern_icons.h"

namespace orvane {
namespace {

using namespace icons;

constexpr std::string_view DOTTED = "#66dd88";
constexpr std::string_view RING_BLUE = "#335cff";
constexpr std::string_view BLUE = "#2f5bff";
constexpr std::string_view RED = "#ff3333";
constexpr std::string_view GREEN = "#36d26e";
constexpr std::string_view YELLOW = "#d9d95a";
constexpr std::string_view ACCENT_A = "#ff4d4d";
constexpr std::string_view ACCENT_B = "#ffd84d";

// Adds this family's shapes to IconFrame and holds no state of its own. Lines go down before their
// dots, so the dots cover the line ends.
class Edge : public icons::IconFrame {
public:
    using IconFrame::IconFrame;

    void dot(Offset c, std::string_view color = WHITE) const { filled_dot(c, 2.0, color); }
    void dotted_line(double x1, double x2, double y, int count = 12, std::string_view color = DOTTED) const {
        // Counts of zero or less are raised to 1, so spread is asked for at least one point.
        for (const Offset& p : spread({x1, y}, {x2, y}, count <= 1 ? 1 : count)) dot(p, color);
    }
    // A regular n-gon, first corner straight up, a white dot on every corner.
    void polygon(int n, double radius, std::string_view color) const {
        const std::vector<Offset> corners = regular(n, radius);
        path(corners, color, 2.0, true);
        for (const Offset& c : corners) dot(c);
    }
    void arc_ring(double start, double end, double radius, std::string_view color = RING_BLUE, int count = 10,
                  Offset around = {}) const {
        const std::vector<Offset> points = arc_points(start, end, radius, count, around);
        path(points, color);
        for (const Offset& p : points) dot(p);
    }
    // A dash with a white dot at each end.
    void dash(Offset a, Offset b, std::string_view color) const {
        seg(a, b, color);
        dot(a);
        dot(b);
    }
    // Short dashes across the middle, colours taken in turn.
    void dash_row(int count, double length, std::initializer_list<std::string_view> colors) const {
        const double span = 76.0;
        const double pitch = span / count;
        for (int i = 0; i < count; ++i) {
            // Each dash is centred in its own cell of 76 / count units. With 4 dashes of length 12
            // the pitch is 19, which leaves 3.5 units free on either side of a dash. The colour
            // list must not be empty, because its index is taken modulo its size.
            const double x = L + 4 + pitch * i + (pitch - length) / 2;
            dash({x, 0}, {x + length, 0}, *(colors.begin() + i % colors.size()));
        }
    }
    // A dotted line with accent dots spread over it, accents alternating through the colours.
    void accented(int count, int accents, std::initializer_list<std::string_view> colors) const {
        dotted_line(L + 4, R - 4, 0, count);
        // Uses the same ends and count as the dotted line above, so that every accent lands
        // exactly on one of its dots.
        const std::vector<Offset> all = spread({L + 4, 0}, {R - 4, 0}, count);
        for (int a = 0; a < accents; ++a) {
            // Cuts the row into equal parts, one per accent, and takes the middle of each, rounded
            // down. For 15 dots and 4 accents, 14 * 1 / 8, 14 * 3 / 8, 14 * 5 / 8 and 14 * 7 / 8
            // give dots 1, 5, 8 and 12. With at least one dot the index never passes count - 1.
            const int index = accents == 1 ? count / 2 : (count - 1) * (2 * a + 1) / (2 * accents);
            filled_dot(all[static_cast<std::size_t>(index)], 3.0, *(colors.begin() + a % colors.size()));
        }
    }
    void dotted_path(const std::vector<Offset>& points, std::initializer_list<std::string_view> colors) const {
        // Comparing i + 1 with the size avoids size() - 1, which would wrap to a huge unsigned
        // number for an empty list. Colours advance per segment, not per point.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            seg(points[i], points[i + 1], *(colors.begin() + i % colors.size()));
        }
        for (const Offset& p : points) dot(p);
    }
};

}  // namespace

// The colour argument goes only to the frame's constructor; the shape calls below use their own
// fixed or default colours.
void draw_edge_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color) {
    const Edge f(canvas, cx, cy, scale, color);
    switch (icon) {
        case 0:
        case 1:
            f.seg({L + 4, 0}, {R - 5, 0}, GREEN);
            f.dot({L + 4, 0});
            f.dot({R - 5, 0});
            break;
        case 2:
            f.seg({L + 4, 0}, {R - 4, 0}, BLUE, 1.0);
            f.dotted_line(L + 12, R - 12, 0, 9);
            f.dot({L + 4, 0});
            f.dot({R - 4, 0});
            break;
        case 3:
            f.dash_row(3, 16, {GREEN});
            break;
        case 4:
            f.dash_row(4, 12, {RED, GREEN, BLUE, YELLOW});
            break;
        case 5:
            f.dash_row(4, 12, {RED, BLUE});
            break;
        case 6:
            f.accented(15, 4, {ACCENT_A});
            break;
        case 7:
            f.accented(18, 4, {ACCENT_B});
            break;
        case 8:
            f.accented(19, 5, {ACCENT_A});
            break;
        case 9:
            f.accented(18, 3, {BLUE});
            break;
        case 10:
            f.accented(14, 5, {ACCENT_B});
            break;
        case 11:
            f.dotted_line(L + 4, R - 4, 0, 16);
            break;
        case 12:
            f.dash_row(4, 14, {YELLOW});
            break;
        case 13:
            f.accented(12, 6, {ACCENT_A, BLUE});
            break;
        case 14:
            f.dotted_line(L + 4, R - 4, 0, 12);
            break;
        case 15:
            f.dotted_line(L + 4, R - 4, -12, 12);
            f.dotted_line(L + 4, R - 4, 12, 12, RING_BLUE);
            break;
        case 16:
            for (int i = 0; i < 7; ++i) {
                // Each step moves 11 right and 11 towards T, while a dash is 9 long, so 2 units
                // separate one dash's end from the next one's start in x.
                const double x = L + 4 + 11.0 * i;
                const double y = B - 8 - 11.0 * i;
                f.dash({x, y}, {x + 9, y}, i % 2 == 0 ? GREEN : BLUE);
            }
            break;
        case 17: {
            std::vector<Offset> points;
            for (int i = 0; i < 10; ++i) {
                const double t = i / 9.0;
                // The factor 1 - |2t - 1| climbs from 0 to 1 and falls back. Ten points miss t =
                // 0.5, so points 4 and 5 share the value 8/9 and the turn is a short flat segment
                // instead of a tip.
                points.push_back({L + 4 + 76 * t, T + 10 + 56 * (1 - std::abs(2 * t - 1))});
            }
            f.dotted_path(points, {GREEN});
            break;
        }
        case 18: {
            std::vector<Offset> points;
            for (int i = 0; i < 9; ++i) points.push_back({L + 4 + 76.0 * i / 8, i % 2 == 0 ? 14.0 : -14.0});
            f.dotted_path(points, {GREEN});
            break;
        }
        case 19: {
            std::vector<Offset> points;
            // Ten points make nine segments, so the two colours alternate by direction: strokes
            // from 12 to -12 are red and the ones going back are blue.
            for (int i = 0; i < 10; ++i) points.push_back({L + 4 + 76.0 * i / 9, i % 2 == 0 ? 12.0 : -12.0});
            f.dotted_path(points, {RED, BLUE});
            break;
        }
        case 20: {
            std::vector<Offset> points;
            for (int i = 0; i < 13; ++i) {
                // One full sine period in 12 steps: y is 10 at point 3, -10 at point 9 and back on
                // the axis at point 12.
                points.push_back({L + 4 + 76.0 * i / 12, 10 * std::sin(i * 2 * std::numbers::pi / 12)});
            }
            f.dotted_path(points, {BLUE});
            break;
        }
        case 21: {
            const std::string_view colors[] = {RED, GREEN, BLUE, YELLOW};
            for (int i = 0; i < 4; ++i) f.dash(polar(32, 45.0 * i), polar(32, 180.0 + 45.0 * i), colors[i]);
            break;
        }
        case 22:
            f.polygon(3, 32, "#d9d95a");
            break;
        case 23:
            f.polygon(4, 32, "#36d26e");
            break;
        case 24:
            f.polygon(5, 32, "#ff3333");
            break;
        case 25:
            f.polygon(6, 32, "#36d26e");
            break;
        case 26:
            f.polygon(7, 32, "#2f5bff");
            break;
        case 27:
            f.polygon(12, 32, "#ff3333");
            break;
        case 28:
            // The four arcs share their end angles and add up to 120 + 30 + 30 + 180 = 360
            // degrees. The red part runs from 330 through zero to 30, so it is drawn as two arcs.
            f.arc_ring(210, 330, 32, "#2f5bff", 10);
            f.arc_ring(330, 360, 32, "#ff3333", 8);
            f.arc_ring(0, 30, 32, "#ff3333", 4);
            f.arc_ring(30, 210, 32, "#2f5bff", 10);
            break;
        case 29:
            // Three arcs of 50 degrees whose middles, -90, 30 and 150, lie 120 degrees apart.
            f.arc_ring(-115, -65, 32, BLUE, 5);
            f.arc_ring(5, 55, 32, RED, 5);
            f.arc_ring(125, 175, 32, GREEN, 5);
            break;
        case 30:
            f.arc_ring(200, 340, 32, BLUE, 10);
            break;
        case 31:
            f.arc_ring(195, 345, 24, BLUE, 8, {-13, 6});
            f.arc_ring(195, 345, 24, RED, 8, {0, 0});
            f.arc_ring(195, 345, 24, GREEN, 8, {13, 6});
            break;
        default:
            f.arc_ring(260, 350, 30, "#2f5bff", 8);
            break;  // icons 32-42 and any unknown number
    }
}

}  // namespace orvane
