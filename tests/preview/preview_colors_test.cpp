/*
 * Checks how the colour channel becomes colours on the preview. preview_color_from_dmx() turns a
 * value into a colour, a flag to keep the drawn colours and a number of segments, and
 * recolor_preview_items() applies those three to a list of drawn items. The remaining tests cover
 * the pieces around that path: two palettes that wrap, hex parsing, preset swatches found by value
 * or name, and the reserved colours that recolouring leaves alone.
 */
#include "preview/preview_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

TEST(PreviewColorFromDmx, FollowsTheColourRanges) {
    struct Case {
        Json value;
        PreviewColor want;
    };
    // Many rows sit on the two sides of a limit, such as 34 and 35 or 46 and 47. The second field
    // says whether to keep the drawn colours, the third is the number of segments. Within a
    // segment range the main colour changes as well: white at 47, red at 57.
    for (const Case& c : std::initializer_list<Case>{
             {0, {"#ffffff", false, 1}},    {5, {"#ff2b2b", false, 1}},    {14, {"#246bff", false, 1}},
             {30, {"#31e66b", false, 1}},   {34, {"#31e66b", false, 1}},   {35, {"#999999", false, 1}},
             {44, {"#cccccc", false, 1}},   {45, {"#ffffff", true, 1}},    {46, {"#ffffff", true, 1}},
             {47, {"#ffffff", false, 2}},   {57, {"#ff2b2b", false, 2}},   {66, {"#ff2b2b", false, 2}},
             {67, {"#ffffff", false, 3}},   {96, {"#246bff", false, 3}},   {97, {"#ffffff", false, 4}},
             {126, {"#e75cff", false, 4}},  {127, {"#ffffff", false, 8}},  {150, {"#00d4ff", false, 8}},
             {151, {"#ffffff", false, 16}}, {174, {"#ffe34d", false, 16}}, {175, {"#ffffff", false, 32}},
             {214, {"#31e66b", false, 32}}, {215, {"#bbbbbb", false, 1}},  {247, {"#bbbbbb", false, 1}},
             {248, {"#ffaa33", false, 1}},  {255, {"#ffaa33", false, 1}}}) {
        EXPECT_EQ(preview_color_from_dmx(c.value, "#123456"), c.want) << c.value.dump();
    }
}

TEST(PreviewColorFromDmx, ClampsConvertsOrFallsBack) {
    const PreviewColor fallback{"#123456", false, 1};
    struct Case {
        Json value;
        PreviewColor want;
    };
    // Numbers outside 0 to 255 are clamped. Text counts if it holds a whole number, with spaces
    // around it allowed, so " 47 " works and "12.5" doesn't, although the number 12.9 does.
    for (const Case& c : std::initializer_list<Case>{{300, {"#ffaa33", false, 1}},
                                                     {-5, {"#ffffff", false, 1}},
                                                     {12.9, {"#246bff", false, 1}},
                                                     {" 47 ", {"#ffffff", false, 2}},
                                                     {"7", {"#ff2b2b", false, 1}},
                                                     {Json(), fallback},
                                                     {"abc", fallback},
                                                     {"12.5", fallback},
                                                     {"", fallback},
                                                     {Json::array({7}), fallback},
                                                     {std::numeric_limits<double>::quiet_NaN(), fallback},
                                                     {std::numeric_limits<double>::infinity(), fallback}}) {
        EXPECT_EQ(preview_color_from_dmx(c.value, "#123456"), c.want) << c.value.dump();
    }
}

TEST(SegmentPalette, TakesTheFirstEntriesThenRepeats) {
    using V = std::vector<std::string_view>;
    // Zero or a negative count still gives one white entry, not an empty list.
    EXPECT_EQ(segment_palette(0), V{"#ffffff"});
    EXPECT_EQ(segment_palette(-3), V{"#ffffff"});
    EXPECT_EQ(segment_palette(3), (V{"#ffffff", "#ff2b2b", "#246bff"}));
    const V nine = segment_palette(9);
    ASSERT_EQ(nine.size(), 9u);
    // The palette has seven entries: index 6 is the last and index 7 starts again at white.
    EXPECT_EQ(nine[6], "#31e66b");
    EXPECT_EQ(nine[7], "#ffffff");
    EXPECT_EQ(nine[8], "#ff2b2b");
}

TEST(PaletteColor, WrapsModuloSeven) {
    EXPECT_EQ(palette_color(0), "#ffffff");
    EXPECT_EQ(palette_color(6), "#d35bff");
    EXPECT_EQ(palette_color(7), "#ffffff");
    EXPECT_EQ(palette_color(15), "#ff4d4d");
    // In C++ -1 % 7 is -1, so a negative index needs its own handling to land on entry 6.
    EXPECT_EQ(palette_color(-1), "#d35bff");
}

TEST(HexToRgb, AcceptsOnlySixDigitHexColours) {
    EXPECT_EQ(hex_to_rgb("#ff8000"), (std::array<int, 3>{255, 128, 0}));
    // Whitespace around the colour is dropped, but inside it makes the text invalid, as in "#ff
    // 800".
    EXPECT_EQ(hex_to_rgb("  #ABcdEF\n"), (std::array<int, 3>{171, 205, 239}));
    for (std::string_view bad : {"", "#fff", "ff8000", "#gg0000", "#ff80001", "# ff800", "red", "#ff 800"}) {
        EXPECT_FALSE(hex_to_rgb(bad)) << bad;
    }
}

TEST(PresetSwatchNear, PicksTheNearestPresetAndTheEarlierOnATie) {
    struct Case {
        int value;
        std::string_view want;
    };
    // In the widest tie, 133 is 87 away from both 46 and 220, and the earlier preset wins.
    for (const Case& c : std::initializer_list<Case>{{0, "#ffffff"},
                                                     {4, "#ffffff"},  // 2 is nearer than 7
                                                     {5, "#ff2b2b"},
                                                     {34, "#31e66b"},  // tie 32 / 36: Green first
                                                     {39, "#999999"},  // tie 36 / 42
                                                     {45, "#ff4df0"},
                                                     {133, "#ff4df0"},  // tie 46 / 220
                                                     {240, "#ffaa33"},
                                                     {255, "#ffaa33"}}) {
        EXPECT_EQ(preset_swatch_near(c.value), c.want) << c.value;
    }
    EXPECT_EQ(preset_swatch_named("Rainbow"), "#ff4df0");
    EXPECT_FALSE(preset_swatch_named("Magenta"));
}

// Ten lines, a dot, an outlined oval and the reserved colours around them.
std::vector<PreviewItem> sample_items(int lines) {
    PreviewCanvas canvas(100, 100);
    // Frame, caption and debug line use reserved colours, so with lines = 0 nothing is left to
    // recolour.
    canvas.rectangle(2, 2, 98, 98, "", PREVIEW_FRAME);
    for (int i = 0; i < lines; ++i) canvas.line({{0, 0}, {10, 10}}, palette_color(i), 2);
    canvas.text(50, 84, "caption", MUTED);
    canvas.text(10, 10, "debug", PREVIEW_DEBUG);
    return canvas.take_items();
}

std::vector<std::string> fills(const std::vector<PreviewItem>& items) {
    std::vector<std::string> out;
    for (const PreviewItem& item : items) out.push_back(item.fill);
    return out;
}

TEST(RecolorPreviewItems, SplitsTheColouredItemsIntoRunsInDrawingOrder) {
    std::vector<PreviewItem> items = sample_items(10);
    const PreviewColor two = preview_color_from_dmx(47, "#000000");
    recolor_preview_items(items, two.color, two.keep_multicolor, two.segments);
    // The leading empty entry is the frame, which has an outline but no fill. Line k of the ten
    // takes segment k * 2 / 10, rounded down: 0 for the first five and 1 for the rest.
    std::vector<std::string> want = {""};
    for (int i = 0; i < 5; ++i) want.push_back("#ffffff");
    for (int i = 0; i < 5; ++i) want.push_back("#ff2b2b");
    want.push_back(std::string(MUTED));
    want.push_back(std::string(PREVIEW_DEBUG));
    EXPECT_EQ(fills(items), want);
    EXPECT_EQ(items[0].outline, PREVIEW_FRAME);

    // More segments than items: entry floor(k * n / T) of the repeating palette.
    std::vector<PreviewItem> three = sample_items(3);
    recolor_preview_items(three, "#ffffff", false, 32);
    EXPECT_EQ(three[1].fill, "#ffffff");  // entry 0
    EXPECT_EQ(three[2].fill, "#e75cff");  // entry 10 -> 3
    EXPECT_EQ(three[3].fill, "#ffffff");  // entry 21 -> 0
}

TEST(RecolorPreviewItems, SingleColourReplacesEveryColourableFillAndOutline) {
    PreviewCanvas canvas(100, 100);
    canvas.oval(0, 0, 4, 4, "#ff4d4d", "");                          // a dot: fill only
    canvas.oval(0, 0, 9, 9, "", "#44dd66", 2);                       // a ring: outline only
    canvas.polygon({{0, 0}, {5, 0}, {0, 5}}, "#010509", "#33ccff");  // background fill stays
    canvas.line({{0, 0}, {1, 1}}, "not a colour");                   // nothing colourable: left alone
    canvas.line({{0, 0}, {1, 1}}, "#FFD84D");
    std::vector<PreviewItem> items = canvas.take_items();
    // Spaces around the picker colour are trimmed before it is written. Fill and outline are
    // judged separately, so an item may change one and keep the other.
    recolor_preview_items(items, " #31e66b ", false, 1);
    EXPECT_EQ(items[0].fill, "#31e66b");
    EXPECT_EQ(items[0].outline, "");
    EXPECT_EQ(items[1].fill, "");
    EXPECT_EQ(items[1].outline, "#31e66b");
    EXPECT_EQ(items[2].fill, "#010509");
    EXPECT_EQ(items[2].outline, "#31e66b");
    EXPECT_EQ(items[3].fill, "not a colour");
    EXPECT_EQ(items[4].fill, "#31e66b");
}

TEST(RecolorPreviewItems, LeavesEverythingWhenKeepingMulticolourOrThePickerIsNoColour) {
    const std::vector<PreviewItem> before = sample_items(4);
    // Either reason is enough to leave the items alone, even with two segments asked for.
    for (auto [picker, keep] : {std::pair{"#ff2b2b", true}, std::pair{"red", false}, std::pair{"", false}}) {
        std::vector<PreviewItem> items = before;
        recolor_preview_items(items, picker, keep, 2);
        EXPECT_EQ(items, before) << picker;
    }
    std::vector<PreviewItem> reserved_only = sample_items(0);
    recolor_preview_items(reserved_only, "#ff2b2b", false, 1);
    EXPECT_EQ(reserved_only, sample_items(0));
}

TEST(ReservedColors, AreRecognisedInAnyCase) {
    // The empty string counts as reserved too, in line with the rule that an absent fill or
    // outline stays absent.
    for (std::string_view c : {"", "#25384a", "#35516A", "#010509", "#a7b7c4", "#8AB4FF"}) {
        EXPECT_TRUE(is_reserved_color(c)) << c;
    }
    EXPECT_FALSE(is_reserved_color("#ffffff"));
}

}  // namespace
}  // namespace orvane
