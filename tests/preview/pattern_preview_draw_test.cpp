/*
 * Feeds channel values to draw() as a PreviewInput and checks the items it returns. The frame
 * comes first, then the body, the caption and, for pattern icons, a debug line; body_of(),
 * caption() and debug_line() tell these apart by position and text colour. The body comes from the
 * effect if that has a sketch, else from the group: an icon family below 100, a fixed text from
 * 100 up. The last test covers the step before, reading a fixture's channels into a PreviewInput.
 */
#include "preview/pattern_preview_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "preview/pattern_icons.h"
#include "preview/preview_colors.h"
#include "preview/preview_test_support.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

// This colour value keeps the colours an icon was drawn with. Tests that compare a body with
// icon_alone() rely on it, since other values can repaint the body.
const Json RAINBOW = 45;

// A null color_dmx makes draw() use input.color instead. The default size of 85 gives the scale 85
// / 120 seen in the expected values.
PreviewInput input_of(int group, int graphic, Json color_dmx = Json(), int effect = 0, int size = 85) {
    PreviewInput input;
    input.group = group;
    input.graphic = graphic;
    input.color_dmx = std::move(color_dmx);
    input.effect = effect;
    input.size = size;
    return input;
}

// The items between the frame and the caption (and debug line): the body.
std::vector<PreviewItem> body_of(const std::vector<PreviewItem>& items) {
    std::vector<PreviewItem> body;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const PreviewItem& item = items[i];
        // Texts are dropped by colour, not by kind, so a text that belongs to the body stays, such
        // as the red ILDA / APP.
        if (item.kind == ItemKind::Text && (item.fill == MUTED || item.fill == PREVIEW_DEBUG)) continue;
        body.push_back(item);
    }
    return body;
}

// The pointer leads into items and is valid only as long as they are. caption() and debug_line()
// return copies of the string, which lets them be called on a temporary list. Null means no text
// has that colour.
const PreviewItem* text_in(const std::vector<PreviewItem>& items, std::string_view fill) {
    for (const PreviewItem& item : items) {
        if (item.kind == ItemKind::Text && item.fill == fill) return &item;
    }
    return nullptr;
}

std::string caption(const std::vector<PreviewItem>& items) {
    const PreviewItem* text = text_in(items, MUTED);
    return text ? text->text : "";
}

std::string debug_line(const std::vector<PreviewItem>& items) {
    const PreviewItem* text = text_in(items, PREVIEW_DEBUG);
    return text ? text->text : "";
}

// The icon as its family draws it, for comparison with what the preview shows.
template <class Fn>
std::vector<PreviewItem> icon_alone(Fn fn, int icon, double scale, int w = 380, int h = 170) {
    PreviewCanvas canvas(w, h);
    fn(canvas, icon, w / 2.0, h / 2.0, scale, "#ffffff");
    return canvas.take_items();
}

TEST(PatternPreviewDraw, FrameCaptionAndSlotLineOfEachFamily) {
    struct Case {
        int group, graphic;
        std::string caption, debug;
    };
    // The first two families take 4 values per slot, the other two 6. Pattern 140 is slot 140 / 4
    // = 35, covering 140 to 143; pattern 251 is slot 251 / 6 = 41, covering 246 to 251. Slot 42
    // would run to 257 but is cut off at 255. The family changes at groups 25, 50 and 75.
    for (const Case& c :
         std::initializer_list<Case>{{0, 10, "BASIC 1 / Pattern #10", "Slot 2 / 63  G:8-11"},
                                     {0, 140, "BASIC 1 / Pattern #140", "Slot 35 / 63  G:140-143"},
                                     {24, 255, "BASIC 1 / Pattern #255", "Slot 63 / 63  G:252-255"},
                                     {25, 0, "BASIC 2 / Pattern #0", "B2 Slot 0 / 63  G:0-3"},
                                     {49, 201, "BASIC 2 / Pattern #201", "B2 Slot 50 / 63  G:200-203"},
                                     {50, 6, "EDGE / Pattern #6", "EDGE Slot 1 / 42  G:6-11"},
                                     {60, 255, "EDGE / Pattern #255", "EDGE Slot 42 / 42  G:252-255"},
                                     {75, 251, "PUNCH / Pattern #251", "PUNCH Slot 41 / 42  G:246-251"},
                                     {99, 255, "PUNCH / Pattern #255", "PUNCH Slot 42 / 42  G:252-255"}}) {
        const std::vector<PreviewItem> items = draw(input_of(c.group, c.graphic));
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.front().kind, ItemKind::Rectangle);
        EXPECT_EQ(items.front().points, (std::vector<PreviewPoint>{{2, 2}, {378, 168}}));
        EXPECT_EQ(items.front().outline, PREVIEW_FRAME);
        EXPECT_EQ(caption(items), c.caption);
        EXPECT_EQ(debug_line(items), c.debug);
        // The caption, then the debug line, come last and keep their own colours.
        ASSERT_GE(items.size(), 3u);
        const PreviewItem& cap = items[items.size() - 2];
        // Centred across, and 16 pixels above the bottom edge: 170 - 16 = 154.
        EXPECT_EQ(cap.points.front(), (PreviewPoint{190, 154}));
        EXPECT_FALSE(cap.font);
        const PreviewItem& dbg = items.back();
        EXPECT_EQ(dbg.points.front(), (PreviewPoint{10, 10}));
        EXPECT_EQ(dbg.anchor, TextAnchor::TopLeft);
        EXPECT_EQ(dbg.font, (PreviewFont{"Segoe UI", 9, true}));
    }
}

TEST(PatternPreviewDraw, DebugLineOnlyWhenAskedAndOnlyForPatternIcons) {
    PreviewInput input = input_of(0, 10);
    input.show_debug = false;
    EXPECT_EQ(debug_line(draw(input)), "");
    // Groups 130 and 255 draw ILDA / APP and effect 240 draws a sketch, so there is no slot to
    // report even with show_debug left at its default.
    for (PreviewInput shown : {input_of(130, 0), input_of(0, 0, Json(), 240), input_of(255, 0)}) {
        EXPECT_EQ(debug_line(draw(shown)), "") << caption(draw(shown));
    }
}

TEST(PatternPreviewDraw, Basic1SlotsGoThroughTheSlotTable) {
    // Slot 35 (pattern 140) shows icon 57, as slot 25 does. Rainbow keeps the drawn colours.
    const double scale = 85 / 120.0;
    const auto icon57 = icon_alone(draw_basic1_icon, 57, scale);
    // Pattern 140 is slot 35 and pattern 100 is slot 25, and both look up icon 57. Pattern 50 is
    // slot 12 and gets icon 55.
    EXPECT_EQ(body_of(draw(input_of(0, 140, RAINBOW))), icon57);
    EXPECT_EQ(body_of(draw(input_of(0, 100, RAINBOW))), icon57);
    EXPECT_EQ(body_of(draw(input_of(0, 50, RAINBOW))), icon_alone(draw_basic1_icon, 55, scale));

    std::multiset<int> shown;
    // Collecting the icon of each slot gives the number of uses per icon, which shows the repeats,
    // the three icons that no slot reaches, and at least one slot for the rest.
    for (int slot = 0; slot < 64; ++slot) shown.insert(basic1_icon_for_slot(slot));
    EXPECT_EQ(shown.count(57), 2u);
    EXPECT_EQ(shown.count(54), 5u);
    for (int never : {23, 24, 32}) EXPECT_EQ(shown.count(never), 0u) << never;
    for (int icon = 0; icon < BASIC1_ICON_COUNT; ++icon) {
        if (icon != 23 && icon != 24 && icon != 32) {
            EXPECT_GE(shown.count(icon), 1u) << icon;
        }
    }
}

TEST(PatternPreviewDraw, OtherFamiliesShowIconNumberEqualToTheSlot) {
    const double scale = 85 / 120.0;
    // No table here: the graphic value divided by 4 or 6 is the icon. 4 * 49 gives 49, 255 / 6
    // gives 42, and 6 * 20 + 5 is still in slot 20.
    EXPECT_EQ(body_of(draw(input_of(30, 4 * 49, RAINBOW))), icon_alone(draw_basic2_icon, 49, scale));
    EXPECT_EQ(body_of(draw(input_of(74, 6 * 28, RAINBOW))), icon_alone(draw_edge_icon, 28, scale));
    EXPECT_EQ(body_of(draw(input_of(60, 255, RAINBOW))), icon_alone(draw_edge_icon, 42, scale));
    EXPECT_EQ(body_of(draw(input_of(80, 6 * 20 + 5, RAINBOW))), icon_alone(draw_punch_icon, 20, scale));
}

TEST(PatternPreviewDraw, SizeSetsTheScaleWithAFloor) {
    struct Case {
        int size;
        double scale;
    };
    // The scale is size / 120 but at least 0.25. Size 20 would give 0.167 and is raised; 255 gives
    // 2.125.
    for (const Case& c : std::initializer_list<Case>{{0, 0.25}, {20, 0.25}, {85, 85 / 120.0}, {255, 2.125}}) {
        EXPECT_EQ(body_of(draw(input_of(0, 0, RAINBOW, 0, c.size))), icon_alone(draw_basic1_icon, 0, c.scale))
            << c.size;
    }
}

TEST(PatternPreviewDraw, EffectSketchesTakePrecedenceOverThePattern) {
    struct Case {
        int effect;
        ItemKind kind;
        std::size_t count;
        std::string label;
    };
    for (const Case& c : std::initializer_list<Case>{{240, ItemKind::Line, 11, "RANDOM FX"},
                                                     {235, ItemKind::Line, 11, "RANDOM FX"},
                                                     {225, ItemKind::Line, 6, "LANDMARK"},
                                                     {215, ItemKind::Oval, 5, "ANIMATION"},
                                                     {203, ItemKind::Line, 7, "LINE FX"}}) {
        // One group each from basic 1, edge and the ILDA / APP range: the sketch wins over all
        // three.
        for (int group : {0, 60, 130}) {
            const std::vector<PreviewItem> items = draw(input_of(group, 77, 22, c.effect));
            const std::vector<PreviewItem> body = body_of(items);
            ASSERT_EQ(body.size(), c.count) << c.effect;
            for (const PreviewItem& item : body) {
                EXPECT_EQ(item.kind, c.kind);
                EXPECT_EQ(item.width, 2.0);
                EXPECT_EQ(c.kind == ItemKind::Line ? item.fill : item.outline, "#00d4ff");
            }
            EXPECT_EQ(caption(items), c.label + " / Pattern #77");
            EXPECT_EQ(debug_line(items), "");
        }
    }
    // The spokes of the random sketch at default size, and the first landmark line.
    const auto spokes = body_of(draw(input_of(0, 0, Json(), 240)));
    EXPECT_EQ(spokes[0].points[0], (PreviewPoint{190, 85}));
    // The spokes reach 85 pixels sideways but only 58 * 85 / 120, about 41, vertically. Spoke 0
    // points right, and spoke 3 lies three elevenths of a turn further on.
    EXPECT_NEAR(spokes[0].points[1].x, 190 + 85, 1e-9);
    const double a = 3 * 2 * std::numbers::pi / 11;
    EXPECT_NEAR(spokes[3].points[1].y, 85 + std::sin(a) * 58 * 85 / 120.0, 1e-9);
    EXPECT_EQ(body_of(draw(input_of(0, 0, Json(), 225)))[1].points, (std::vector<PreviewPoint>{{105, 142}, {190, 44}}));
    EXPECT_EQ(body_of(draw(input_of(0, 0, Json(), 215)))[4].points, (std::vector<PreviewPoint>{{235, 73}, {300, 138}}));
    EXPECT_EQ(body_of(draw(input_of(0, 0, Json(), 203)))[1].points, (std::vector<PreviewPoint>{{45, 44}, {335, 52}}));
    // Built-in effects draw the pattern as if none ran.
    EXPECT_EQ(caption(draw(input_of(0, 0, Json(), 100))), "BASIC 1 / Pattern #0");
    // 202 is the last value before the line sketch, which already shows at 203.
    EXPECT_EQ(caption(draw(input_of(0, 0, Json(), 202))), "BASIC 1 / Pattern #0");
}

TEST(PatternPreviewDraw, GroupsFromOneHundredDrawIldaApp) {
    for (int group : {100, 130, 255}) {
        const std::vector<PreviewItem> items = draw(input_of(group, 9, 7));
        const std::vector<PreviewItem> body = body_of(items);
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0].kind, ItemKind::Text);
        EXPECT_EQ(body[0].text, "ILDA / APP");
        EXPECT_EQ(body[0].fill, "#ff2b2b");
        EXPECT_EQ(body[0].points.front(), (PreviewPoint{190, 85}));
        EXPECT_EQ(body[0].font, (PreviewFont{"Segoe UI", 18, true}));
        EXPECT_EQ(caption(items), "ILDA / APP / Pattern #9");
    }
}

TEST(PatternPreviewDraw, RainbowKeepsTheIconPaletteAndLeavesTheRestWhite) {
    // Under both values an icon drawn in several colours keeps them, while one drawn in a single
    // colour comes out white.
    for (int value : {45, 46}) {
        // Basic-1 slot 38 is the eight-pointed star of multicolour segments.
        const auto star = body_of(draw(input_of(0, 38 * 4, value)));
        EXPECT_GE(colours_of(star).size(), 7u) << value;
        const auto plain = body_of(draw(input_of(0, 59 * 4, value)));
        EXPECT_EQ(colours_of(plain), std::set<std::string>{"#ffffff"}) << value;
    }
}

TEST(PatternPreviewDraw, SegmentColoursSplitTheIconInRuns) {
    // Basic-1 slot 37 is the five-pointed star: ten coloured segments.
    const auto body = body_of(draw(input_of(0, 37 * 4, 47)));
    ASSERT_EQ(body.size(), 10u);
    for (std::size_t i = 0; i < body.size(); ++i) EXPECT_EQ(body[i].fill, i < 5 ? "#ffffff" : "#ff2b2b") << i;
    EXPECT_EQ(colours_of(body_of(draw(input_of(0, 37 * 4, 30)))), std::set<std::string>{"#31e66b"});
}

TEST(PatternPreviewDraw, ColourValueOrFallback) {
    struct Case {
        Json value;
        std::string fallback, want;
    };
    // Slot 59 draws in one colour, so the set holds just the colour that draw() settled on. 300 is
    // clamped to 255, which gives #ffaa33; null and text that is no number use the fallback.
    for (const Case& c : std::initializer_list<Case>{{300, "#ffffff", "#ffaa33"},
                                                     {Json(), "#00d4ff", "#00d4ff"},
                                                     {"junk", "#e75cff", "#e75cff"},
                                                     // A fallback that is no colour draws white.
                                                     {Json(), "purple", "#ffffff"}}) {
        PreviewInput input = input_of(0, 59 * 4, c.value);
        input.color = c.fallback;
        EXPECT_EQ(colours_of(body_of(draw(input))), std::set<std::string>{c.want}) << c.value.dump();
    }
}

TEST(PatternPreviewDraw, ValuesOutsideTheChannelRangeAreClamped) {
    // Comparing whole item lists covers the caption too, so -9 has to read as Pattern #0 and 300
    // as Pattern #255.
    EXPECT_EQ(draw(input_of(-4, -9, Json(), -1, -30)), draw(input_of(0, 0, Json(), 0, 0)));
    EXPECT_EQ(draw(input_of(900, 300, Json(), 999, 400)), draw(input_of(255, 255, Json(), 255, 255)));
}

TEST(PatternPreviewDraw, SmallAreasCentreTheIcon) {
    PreviewInput input = input_of(0, 0, RAINBOW);
    input.width = 128;
    input.height = 84;
    const std::vector<PreviewItem> items = draw(input);
    EXPECT_EQ(items.front().points, (std::vector<PreviewPoint>{{2, 2}, {126, 82}}));
    // The smaller area moves the centre to (64, 42) but leaves the scale alone, which still
    // follows from size.
    EXPECT_EQ(body_of(items), icon_alone(draw_basic1_icon, 0, 85 / 120.0, 128, 84));
    EXPECT_EQ(text_in(items, MUTED)->points.front(), (PreviewPoint{64, 68}));
}

class PreviewInputForFixture : public testing::AppTest {};

TEST_F(PreviewInputForFixture, ReadsTheChannelsAndTheNearestPresetSwatch) {
    FixtureModel& f = fixture(1);
    f.set("group", 60);
    f.set("graphic", 200);
    f.set("effect", 5);
    f.set("size", 140);
    f.set("color", 34);
    const PreviewInput input = preview_input_for(f, 148, 88);
    EXPECT_EQ(input.width, 148);
    EXPECT_EQ(input.height, 88);
    EXPECT_EQ(input.group, 60);
    EXPECT_EQ(input.graphic, 200);
    EXPECT_EQ(input.effect, 5);
    EXPECT_EQ(input.size, 140);
    EXPECT_EQ(input.color_dmx, Json(34));
    // 34 lies as near to preset 32 as to 36, and the earlier one wins, so the swatch is green. It
    // is the fallback colour, while color_dmx carries the raw channel value.
    EXPECT_EQ(input.color, "#31e66b");
    EXPECT_FALSE(input.show_debug);
    EXPECT_EQ(caption(draw(input)), "EDGE / Pattern #200");
}

}  // namespace
}  // namespace orvane
