/*
 * Draws the icons of four families and checks the recorded items, not pixels. The loops over
 * FAMILIES test rules for whole families: which pictures may be equal and how far their points may
 * reach. The later tests pin single icons to exact coordinates and colours, often by their index
 * in drawing order. The tests draw through icon(), and dots_of() turns a result back into
 * scale-free offsets from the centre.
 */
#include "preview/pattern_icons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "preview/preview_colors.h"
#include "preview/preview_test_support.h"

namespace orvane {
namespace {

using IconFn = std::function<void(PreviewCanvas&, int, double, double, double, std::string_view)>;

// The name does more than label failures: same_picture() and the bounds test compare it to pick
// their exceptions. Icon numbers run from 0 to count - 1.
struct Family {
    const char* name;
    IconFn fn;
    int count;
};

const Family FAMILIES[] = {{"basic 1", draw_basic1_icon, BASIC1_ICON_COUNT},
                           {"basic 2", draw_basic2_icon, BASIC2_ICON_COUNT},
                           {"edge", draw_edge_icon, EDGE_ICON_COUNT},
                           {"punch", draw_punch_icon, PUNCH_ICON_COUNT}};

// Centre of the canvas that icon() makes, 380 / 2 and 170 / 2, so the canvas size and these values
// must change together.
constexpr double CX = 190, CY = 85;

std::vector<PreviewItem> icon(const IconFn& fn, int number, double scale = 1.0, std::string_view color = "#ffffff") {
    PreviewCanvas canvas(380, 170);
    fn(canvas, number, CX, CY, scale, color);
    return canvas.take_items();
}

// The icons a family draws the same on purpose.
bool same_picture(const Family& f, int a, int b) {
    // Two icons count as the same picture when their keys match. In basic 2, numbers 0, 1 and 54
    // to 59 share key 0; in edge and punch, 0 and 1 share key 1 and the numbers from 32 up share
    // key 32.
    const auto group = [&](int n) {
        if (f.name == std::string("basic 2") && (n <= 1 || (n >= 54 && n <= 59))) return 0;
        if (f.name == std::string("edge") || f.name == std::string("punch")) {
            if (n <= 1) return 1;
            if (n >= 32) return 32;
        }
        // The offset of 100 keeps an icon's own key clear of the shared 0, 1 and 32. Edge icon 5
        // gets 105, which no other number in its family returns.
        return 100 + n;
    };
    return group(a) == group(b);
}

TEST(PatternIcons, EveryIconIsItsOwnPictureUnlessTheFamilySharesOne) {
    for (const Family& f : FAMILIES) {
        std::vector<std::vector<PreviewItem>> pictures;
        for (int n = 0; n < f.count; ++n) pictures.push_back(icon(f.fn, n));
        for (int a = 0; a < f.count; ++a) {
            EXPECT_FALSE(pictures[a].empty()) << f.name << " " << a;
            for (int b = a + 1; b < f.count; ++b) {
                // Both sides are booleans, so this fails in two ways: when icons that should
                // differ come out equal, and when icons meant to be shared come out different.
                EXPECT_EQ(pictures[a] == pictures[b], same_picture(f, a, b)) << f.name << " " << a << " / " << b;
            }
        }
    }
}

TEST(PatternIcons, StayInsideTheirSquare) {
    // Only the basic-1 staircase (exact steps) and its fallback circle reach beyond it.
    for (const Family& f : FAMILIES) {
        for (double scale : {0.25, 1.0, 2.125}) {
            for (int n = 0; n < f.count; ++n) {
                // The staircase climbs six steps of 14 from CY + 36 and ends at CY - 48, past the
                // 42.5 allowed at scale 1.
                if (f.name == std::string("basic 1") && n == 5) continue;
                // Half a side is 42 units, plus half a pixel of slack: 11 at scale 0.25 and 89.75
                // at 2.125. Stroke width isn't counted.
                const double limit = 42 * scale + 0.5;
                for (const PreviewItem& item : icon(f.fn, n, scale)) {
                    for (const PreviewPoint& p : item.points) {
                        EXPECT_LE(std::abs(p.x - CX), limit) << f.name << " " << n;
                        EXPECT_LE(std::abs(p.y - CY), limit) << f.name << " " << n;
                    }
                }
            }
        }
    }
}

TEST(PatternIcons, UnknownNumbersFallBack) {
    for (int n : {-1, 62, 64, 1000}) {
        const auto items = icon(draw_basic1_icon, n, 2.0, "#246bff");
        ASSERT_EQ(items.size(), 1u) << n;
        EXPECT_EQ(items[0].kind, ItemKind::Oval);
        EXPECT_EQ(items[0].points, (std::vector<PreviewPoint>{{CX - 90, CY - 90}, {CX + 90, CY + 90}}));
        EXPECT_EQ(items[0].outline, "#246bff");
        EXPECT_EQ(items[0].fill, "");
        EXPECT_EQ(items[0].width, 3.0);
    }
    for (int n : {-1, 64, 500}) EXPECT_EQ(icon(draw_basic2_icon, n), icon(draw_basic2_icon, 0)) << n;
    // Edge and punch fall back to icon 32, the picture that same_picture() already expects for
    // their numbers from 32 up.
    for (int n : {-1, 43, 500}) {
        EXPECT_EQ(icon(draw_edge_icon, n), icon(draw_edge_icon, 32)) << n;
        EXPECT_EQ(icon(draw_punch_icon, n), icon(draw_punch_icon, 32)) << n;
    }
}

TEST(PatternIcons, PunchingGraphicsAreDotsOnly) {
    for (int n = 0; n < PUNCH_ICON_COUNT; ++n) {
        for (const PreviewItem& item : icon(draw_punch_icon, n, 2.0)) {
            ASSERT_EQ(item.kind, ItemKind::Oval) << n;
            EXPECT_TRUE(item.outline.empty()) << n;
            EXPECT_FALSE(item.fill.empty()) << n;
            // A dot has a radius of 2.1 units, so its box is 2 * 2.1 * 2.0 = 8.4 pixels wide at
            // scale 2.
            EXPECT_NEAR(item.points[1].x - item.points[0].x, 2 * 2.1 * 2.0, 1e-9) << n;
        }
    }
}

TEST(PatternIcons, EdgeIconsAreLinesAndDots) {
    for (int n = 0; n < EDGE_ICON_COUNT; ++n) {
        for (const PreviewItem& item : icon(draw_edge_icon, n)) {
            EXPECT_TRUE(item.kind == ItemKind::Line || item.kind == ItemKind::Oval) << n;
            if (item.kind == ItemKind::Oval) {
                EXPECT_TRUE(item.outline.empty()) << n;
            }
        }
    }
}

// The dots of an item list, as centre offsets in units, with their colours.
struct Dot {
    double x, y;
    std::string color;
};
// The midpoint of the box corners is the dot's centre; subtracting CX or CY and dividing by scale
// undoes the placement. Corners at x 245.8 and 254.2 with scale 2 give (250 - 190) / 2 = 30. The
// scale must be the one the icon was drawn with.
std::vector<Dot> dots_of(const std::vector<PreviewItem>& items, double scale) {
    std::vector<Dot> dots;
    for (const PreviewItem& item : items) {
        if (item.kind != ItemKind::Oval) continue;
        dots.push_back({((item.points[0].x + item.points[1].x) / 2 - CX) / scale,
                        ((item.points[0].y + item.points[1].y) / 2 - CY) / scale, item.fill});
    }
    return dots;
}

TEST(PatternIcons, EdgePolygonsAndArcsHaveTheirExactGeometry) {
    struct Case {
        int icon, corners;
        std::string color;
    };
    for (const Case& c : std::initializer_list<Case>{{22, 3, "#d9d95a"},
                                                     {23, 4, "#36d26e"},
                                                     {24, 5, "#ff3333"},
                                                     {25, 6, "#36d26e"},
                                                     {26, 7, "#2f5bff"},
                                                     {27, 12, "#ff3333"}}) {
        const auto items = icon(draw_edge_icon, c.icon, 1.5);
        const auto dots = dots_of(items, 1.5);
        ASSERT_EQ(dots.size(), static_cast<std::size_t>(c.corners)) << c.icon;
        // One dot and one side per corner: the triangle has 3 + 3 = 6 items.
        EXPECT_EQ(items.size(), 2u * c.corners) << c.icon;
        EXPECT_NEAR(dots[0].x, 0, 1e-9);
        EXPECT_NEAR(dots[0].y, -32, 1e-9);  // first corner straight up
        for (const Dot& d : dots) {
            EXPECT_NEAR(std::hypot(d.x, d.y), 32, 1e-9);
            EXPECT_EQ(d.color, "#ffffff");
        }
        for (const PreviewItem& item : items) {
            if (item.kind == ItemKind::Line) {
                EXPECT_EQ(item.fill, c.color) << c.icon;
            }
        }
    }
    // Edge 32: eight points from 260 to 350 degrees at radius 30.
    const auto dots = dots_of(icon(draw_edge_icon, 32), 1.0);
    ASSERT_EQ(dots.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // Both ends are included, so eight points have seven gaps of about 12.86 degrees. As y
        // grows downwards, the negative sine at 260 degrees puts the first point above the centre.
        const double a = (260 + 90.0 * i / 7) * std::numbers::pi / 180;
        EXPECT_NEAR(dots[i].x, 30 * std::cos(a), 1e-9);
        EXPECT_NEAR(dots[i].y, 30 * std::sin(a), 1e-9);
    }
    // Edge 28: four rings of 10, 8, 4 and 10 points.
    EXPECT_EQ(dots_of(icon(draw_edge_icon, 28), 1.0).size(), 32u);
}

TEST(PatternIcons, PunchSquareOutlineHasItsExactDots) {
    const auto dots = dots_of(icon(draw_punch_icon, 20, 0.5), 0.5);
    ASSERT_EQ(dots.size(), 32u);
    // Rounding to tenths of a unit keeps floating-point noise from breaking equality. A multiset
    // ignores drawing order yet still counts duplicates, so a dot drawn twice fails.
    std::multiset<std::tuple<long, long, std::string>> got, want;
    for (const Dot& d : dots) got.insert({std::lround(d.x * 10), std::lround(d.y * 10), d.color});
    // A side's eight dots are 9 units apart: left and right run from y = -32 to 31, top and bottom
    // from x = -30 to 33. Four sides make the 32 dots counted above.
    for (int k = 0; k < 8; ++k) {
        want.insert({-300, std::lround((-32 + 9.0 * k) * 10), "#ffffff"});
        want.insert({300, std::lround((-32 + 9.0 * k) * 10), "#33ccff"});
        want.insert({std::lround((-30 + 9.0 * k) * 10), -320, "#ffd84d"});
        want.insert({std::lround((-30 + 9.0 * k) * 10), 320, "#a13adf"});
    }
    EXPECT_EQ(got, want);
}

TEST(PatternIcons, Basic1ExactStaircaseSpiralAndStar) {
    // Icon 5: six steps of 14 from (left + 4, bot - 6), right in colour i then up in i + 1.
    const auto stairs = icon(draw_basic1_icon, 5);
    ASSERT_EQ(stairs.size(), 12u);
    // With a half side of 42, left + 4 is CX - 42 + 4 = CX - 38 and bot - 6 is CY + 42 - 6 = CY +
    // 36.
    double x = CX - 38, y = CY + 36;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(stairs[2 * i].points, (std::vector<PreviewPoint>{{x, y}, {x + 14, y}}));
        EXPECT_EQ(stairs[2 * i].fill, palette_color(i));
        EXPECT_EQ(stairs[2 * i + 1].points, (std::vector<PreviewPoint>{{x + 14, y}, {x + 14, y - 14}}));
        EXPECT_EQ(stairs[2 * i + 1].fill, palette_color(i + 1));
        EXPECT_TRUE(stairs[2 * i].round_caps);
        x += 14;
        y -= 14;
    }
    // Icon 53: rounds of two sides each in the spiral's colours, shrinking by 6.
    const auto spiral = icon(draw_basic1_icon, 53);
    // Four full rounds; the fifth draws its top and right at the meeting corners and stops.
    ASSERT_EQ(spiral.size(), 18u);
    // One full round is four lines: top, right, bottom and left. The bottom and left lines stop at
    // -18 instead of -24, where the next round begins, so the starting corner moves inwards by 6
    // per round: -24, -18, -12, -6, 0.
    EXPECT_EQ(spiral[0].points, (std::vector<PreviewPoint>{{CX - 24, CY - 24}, {CX + 24, CY - 24}}));
    EXPECT_EQ(spiral[1].points, (std::vector<PreviewPoint>{{CX + 24, CY - 24}, {CX + 24, CY + 24}}));
    EXPECT_EQ(spiral[2].points, (std::vector<PreviewPoint>{{CX + 24, CY + 24}, {CX - 18, CY + 24}}));
    EXPECT_EQ(spiral[3].points, (std::vector<PreviewPoint>{{CX - 18, CY + 24}, {CX - 18, CY - 18}}));
    EXPECT_EQ(spiral[4].points, (std::vector<PreviewPoint>{{CX - 18, CY - 18}, {CX + 18, CY - 18}}));
    EXPECT_EQ(spiral[0].fill, "#d35bff");
    EXPECT_EQ(spiral[4].fill, "#33ccff");
    EXPECT_EQ(spiral[12].fill, "#ffd84d");
    EXPECT_EQ(spiral.back().fill, "#ff4d4d");
    // After four rounds the corner has reached the centre, so the last line has no length but must
    // still be recorded.
    EXPECT_EQ(spiral.back().points, (std::vector<PreviewPoint>{{CX, CY}, {CX, CY}}));
    // Icon 60: a ten-point outline star and four inner segments.
    const auto star = icon(draw_basic1_icon, 60);
    ASSERT_EQ(star.size(), 5u);
    EXPECT_EQ(star[0].kind, ItemKind::Polygon);
    EXPECT_EQ(star[0].outline, "#ffffff");
    EXPECT_EQ(star[0].fill, "");
    ASSERT_EQ(star[0].points.size(), 10u);
    EXPECT_NEAR(star[0].points[0].y, CY - 35, 1e-9);
    EXPECT_NEAR(std::hypot(star[0].points[1].x - CX, star[0].points[1].y - CY), 14, 1e-9);
    EXPECT_EQ(star[1].points, (std::vector<PreviewPoint>{{CX, CY - 40}, {CX - 10, CY - 2}}));
    EXPECT_EQ(star[1].fill, "#ff4d4d");
    EXPECT_EQ(star[2].fill, "#44dd66");
    EXPECT_EQ(star[4].points, (std::vector<PreviewPoint>{{CX + 10, CY - 2}, {CX + 34, CY + 6}}));
}

TEST(PatternIcons, Basic2ExactSpiralHeartAxesAndWords) {
    const auto spiral = icon(draw_basic2_icon, 23);
    ASSERT_EQ(spiral.size(), 70u);
    EXPECT_EQ(spiral[0].points[0], (PreviewPoint{CX, CY}));
    // The last segment ends at step 70, at radius 70 * 0.56 = 39.2 and angle 70 * 0.24 = 16.8
    // radians, after a start at the centre.
    EXPECT_NEAR(spiral[69].points[1].x, CX + 70 * 0.56 * std::cos(70 * 0.24), 1e-9);
    EXPECT_EQ(spiral[0].fill, palette_color(1));

    const auto heart = icon(draw_basic2_icon, 40);
    ASSERT_EQ(heart.size(), 80u);
    EXPECT_EQ(colours_of(heart), std::set<std::string>{"#ff4d4d"});
    EXPECT_EQ(heart.back().points[1], heart.front().points[0]);  // closed
    EXPECT_NEAR(heart[40].points[0].y, CY + 1.4 * 20, 1e-9);     // a = pi: the point at the bottom

    for (double scale : {0.25, 0.7, 2.0}) {
        const auto axes = icon(draw_basic2_icon, 49, scale);
        int texts = 0;
        for (const PreviewItem& item : axes) {
            if (item.kind != ItemKind::Text) continue;
            ++texts;
            // The cast drops the fraction: the label size is 2 at scale 0.25, 5 at 0.7 (from 5.6)
            // and 16 at 2.0.
            EXPECT_EQ(item.font, (PreviewFont{"Segoe UI", static_cast<int>(8 * scale), true}));
        }
        EXPECT_EQ(texts, 2);
        EXPECT_EQ(axes[0].kind, ItemKind::Rectangle);
    }

    struct Word {
        int icon;
        std::string text;
        int size;
        std::string color;
    };
    for (const Word& w : std::initializer_list<Word>{{60, "RANDOM", 11, "#44dd66"},
                                                     {61, "LINE", 11, "#ff4d4d"},
                                                     {62, "ANIMATION", 9, "#44dd66"},
                                                     {63, "OUTDOOR", 10, "#44dd66"}}) {
        const auto items = icon(draw_basic2_icon, w.icon, 2.0);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, w.text);
        EXPECT_EQ(items[0].fill, w.color);
        EXPECT_EQ(items[0].font, (PreviewFont{"Segoe UI", w.size, true}));
        EXPECT_EQ(items[0].points[0], (PreviewPoint{CX, CY}));
    }
}

TEST(PatternIcons, SevenColourRingUsesThePaletteInOrder) {
    const auto ring = icon(draw_basic2_icon, 0);
    ASSERT_EQ(ring.size(), 7u);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(ring[k].fill, palette_color(k));
    // The ring starts at angle 0, straight right of the centre at radius 34.
    EXPECT_NEAR(ring[0].points[0].x, CX + 34, 1e-9);
    EXPECT_NEAR(ring[0].points[0].y, CY, 1e-9);
}

}  // namespace
}  // namespace orvane
