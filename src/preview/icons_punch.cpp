// Punching graphics: every icon is dots only.
#include <vector>

#include "preview/icon_frame.h"
#include "preview/pattern_icons.h"

namespace orvane {
namespace {

using namespace icons;

// RED, YELLOW, GREEN and BLUE also exist in the edge icons with other values. Both sets sit in
// unnamed namespaces, so a change here does not carry over.
constexpr std::string_view CYAN = "#33ccff";
constexpr std::string_view YELLOW = "#ffd84d";
constexpr std::string_view VIOLET = "#a13adf";
constexpr std::string_view RED = "#ff4d4d";
constexpr std::string_view GREEN = "#44dd66";
constexpr std::string_view BLUE = "#6b7bff";
constexpr std::string_view DARK = "#2f5bff";

using Colors = std::vector<std::string_view>;

// The list is built on the first call and then shared, so the returned reference stays valid for
// later calls.
const Colors& spectrum() {
    static const Colors colors = {RED, YELLOW, GREEN, CYAN, BLUE, "#d35bff", WHITE};
    return colors;
}

// Each colour repeated `run` times, for dots in colour groups.
Colors grouped(const Colors& colors, std::initializer_list<int> runs) {
    Colors out;
    std::size_t i = 0;
    for (int run : runs) {
        // Colours wrap when there are more runs than colours: WHITE and CYAN with runs of 2 give
        // two white, two cyan, two white and so on. The runs should add up to the number of dots,
        // since dots_path starts the list again when it is too short.
        for (int k = 0; k < run; ++k) out.push_back(colors[i % colors.size()]);
        ++i;
    }
    return out;
}

class Punch : public icons::IconFrame {
public:
    using IconFrame::IconFrame;

    void dot(Offset c, std::string_view color = WHITE) const { filled_dot(c, 2.1, color); }
    void dots_path(const std::vector<Offset>& points, const Colors& colors = {}) const {
        for (std::size_t i = 0; i < points.size(); ++i) {
            // An empty list means white, a single entry paints every dot, and a shorter list
            // repeats.
            dot(points[i], colors.empty() ? WHITE : colors[i % colors.size()]);
        }
    }
    void dots_line(double x1, double x2, double y, int count, const Colors& colors = {}) const {
        dots_path(spread({x1, y}, {x2, y}, count), colors);
    }
    void arc_dots(double start, double end, double radius, int count, const Colors& colors = {}) const {
        dots_path(arc_points(start, end, radius, count), colors);
    }
    // Rows of dots stacked into a triangle, row r holding sizes[r] dots.
    void triangle_rows(std::initializer_list<int> sizes, double pitch, const Colors& colors) const {
        const int rows = static_cast<int>(sizes.size());
        int r = 0;
        std::size_t colour = 0;
        for (int n : sizes) {
            // Centres the stack on y = 0. Four rows at pitch 14 land on -21, -7, 7 and 21;
            // dividing by 2.0 keeps the half step that integer division would drop.
            const double y = pitch * (r - (rows - 1) / 2.0);
            const double half = pitch * (n - 1) / 2.0;
            // Passing a list of one colour gives the whole row that colour, so colours change from
            // row to row.
            dots_line(-half, half, y, n, Colors{colors[colour++ % colors.size()]});
            ++r;
        }
    }
};

void square_outline(const Punch& f) {
    // The order of the loops decides the corner at (L + 12, T + 10): it is drawn white here and
    // again in yellow by the third loop.
    for (int k = 0; k < 8; ++k) f.dot({L + 12, T + 10 + 9.0 * k}, WHITE);
    for (int k = 0; k < 8; ++k) f.dot({R - 12, T + 10 + 9.0 * k}, CYAN);
    for (int k = 0; k < 8; ++k) f.dot({L + 12 + 9.0 * k, T + 10}, YELLOW);
    for (int k = 0; k < 8; ++k) f.dot({L + 12 + 9.0 * k, B - 10}, VIOLET);
}

void triangle_outline(const Punch& f) {
    const Offset apex{0, -30}, left{-32, 26}, right{32, 26};
    std::vector<Offset> sides;
    for (const Offset& p : Punch::spread(apex, left, 6)) sides.push_back(p);
    const std::vector<Offset> right_side = Punch::spread(apex, right, 6);
    // Leaves out the apex, which the left side already holds, and the right corner, which the base
    // row draws. The left corner stays in the cyan list, but the yellow base drawn afterwards
    // covers it.
    sides.insert(sides.end(), right_side.begin() + 1, right_side.end() - 1);
    f.dots_path(sides, {CYAN});
    f.dots_line(left.x, right.x, left.y, 7, {YELLOW});
}

}  // namespace

// Each case passes its own colours to the shape helpers; the colour argument is only handed to the
// frame.
void draw_punch_icon(PreviewCanvas& canvas, int icon, double cx, double cy, double scale, std::string_view color) {
    const Punch f(canvas, cx, cy, scale, color);
    switch (icon) {
        case 0:
        case 1:
            f.dots_line(L + 4, R - 4, 0, 2, {WHITE, CYAN});
            break;
        case 2:
            f.dots_line(-24, 24, 0, 3, {WHITE, CYAN, WHITE});
            break;
        case 3:
            f.dots_line(-30, 30, 0, 4, {CYAN});
            break;
        case 4:
            f.dots_line(-30, 30, 0, 4, {RED, CYAN});
            break;
        case 5:
            f.dots_line(-33, 33, 0, 7, spectrum());
            break;
        case 6:
            f.dots_line(L + 6, R - 6, 0, 9, {WHITE});
            break;
        case 7:
            f.dots_path(Punch::spread({0, T + 6}, {0, B - 6}, 9), {CYAN});
            break;
        case 8:
            f.dots_line(L + 4, R - 4, 0, 14, grouped({WHITE, CYAN}, {2, 2, 2, 2, 2, 2, 2}));
            break;
        case 9:
            f.dots_path(Punch::spread({L + 6, B - 6}, {R - 6, T + 6}, 12), {YELLOW});
            break;
        case 10:
            f.dots_line(L + 4, R - 4, 0, 14, grouped({RED, YELLOW, GREEN, DARK}, {4, 4, 3, 3}));
            break;
        case 11:
            f.dots_line(L + 4, R - 4, 0, 14, grouped(spectrum(), {2, 2, 2, 2, 2, 2, 2}));
            break;
        case 12:
            f.dots_line(L + 2, R - 2, 0, 20, grouped(spectrum(), {3, 3, 3, 3, 3, 3, 2}));
            break;
        case 13:
            f.dots_line(L + 2, R - 2, 0, 20, grouped({WHITE, RED}, {5, 5, 5, 5}));
            break;
        case 14:
            // The three arms start away from the origin, at y = -2 and at (-8, 6) and (8, 6), so
            // their inner dots do not pile up in the middle.
            f.dots_path(Punch::spread({0, T + 6}, {0, -2}, 5), {WHITE});
            f.dots_path(Punch::spread({-8, 6}, {-29, 30}, 4), {CYAN});
            f.dots_path(Punch::spread({8, 6}, {29, 30}, 4), {YELLOW});
            break;
        case 15:
            f.dots_line(-33, 33, 0, 7, {CYAN});
            // The column skips y = 0, where the fourth dot of the cyan row already sits.
            f.dots_path({{0, -36}, {0, -26}, {0, -16}, {0, -6}, {0, 6}, {0, 16}, {0, 26}, {0, 36}}, {YELLOW});
            break;
        case 16:
            f.dots_path({{0, -28}, {-28, 20}, {28, 20}}, {RED, GREEN, CYAN});
            break;
        case 17:
            f.triangle_rows({1, 2, 3, 4}, 14, {RED, YELLOW, GREEN, CYAN});
            break;
        case 18:
            triangle_outline(f);
            break;
        case 19:
            f.dots_path({{-26, -26}, {26, -26}, {26, 26}, {-26, 26}}, {WHITE, CYAN, YELLOW, RED});
            break;
        case 20:
            square_outline(f);
            break;
        case 21:
            f.arc_dots(0, 330, 14, 12, {DARK});
            break;
        case 22:
            f.arc_dots(0, 330, 32, 12, {CYAN});
            // Twelve dots over 330 degrees are 30 degrees apart. Starting at 15 turns the inner
            // ring by half a step, so its dots face the gaps of the outer one.
            f.arc_dots(15, 345, 18, 12, {YELLOW});
            break;
        case 23:
            // The end angle runs past 360 to keep the sweep rising: 270 degrees, with the quarter
            // from 45 to 135 left open.
            f.arc_dots(135, 405, 30, 12, {GREEN});
            break;
        case 24:
            f.arc_dots(220, 320, 32, 14, {CYAN, WHITE});
            break;
        case 25:
            f.arc_dots(200, 340, 32, 14, {RED});
            f.arc_dots(20, 160, 32, 14, {CYAN});
            break;
        case 26:
            f.arc_dots(180, 360, 32, 14, {YELLOW, WHITE});
            break;
        case 27:
            // The sweep stops one step short of a full turn, so the last dot does not fall on the
            // first. With 22 dots and 7 colours, dot 21 is red again, next to the red dot 0.
            f.arc_dots(0, 360.0 * 21 / 22, 32, 22, spectrum());
            break;
        case 28:
            f.dots_path({{-8, T + 8}, {8, T + 8}}, {WHITE, CYAN});
            break;
        case 29:
            // Five corners and two colours put yellow on both the first and the last corner, which
            // are neighbours.
            f.dots_path(Punch::regular(5, 30), {YELLOW, RED});
            break;
        case 30:
            f.triangle_rows({1, 2, 3}, 16, {RED, GREEN, CYAN});
            break;
        case 31:
            f.dots_path(Punch::regular(7, 28), spectrum());
            f.dot({0, 0}, WHITE);
            break;
        default:
            f.dots_path(Punch::regular(8, 28), {WHITE, CYAN});
            break;  // icons 32-42 and any unknown number
    }
}

}  // namespace orvane
