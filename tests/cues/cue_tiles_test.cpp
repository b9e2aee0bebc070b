/*
 * Covers the functions that turn a stored record into what its grid tile shows: the colours, the
 * thumbnail inputs, the place in the grid and the notice for large libraries. They need no app and
 * run on hand-made records. Missing, mistyped or unknown members must lead to a default and not to
 * a failure.
 */
#include "cues/cue_tiles.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(CueTiles, ColourAndTextColourFollowTheStoredColour) {
    struct Case {
        Json cue;
        const char* tile;
        const char* text;
    };
    // A missing colour gives a white tile, while a number, an unknown word or a record that is no
    // object gives grey with white text.
    for (const Case& c : std::initializer_list<Case>{
             {Json::object(), "#ffffff", "#000000"},
             {{{"color", "Red"}}, "#ff2b2b", "#ffffff"},
             {{{"color", "Yellow"}}, "#ffe34d", "#000000"},
             {{{"color", "Pattern Initial Color"}}, "#cccccc", "#000000"},
             {{{"color", "Color Gradient"}}, "#ffaa33", "#000000"},
             {{{"color", 12}}, "#777777", "#ffffff"},
             {{{"color", "Mauve"}}, "#777777", "#ffffff"},
             {"just text", "#777777", "#ffffff"},
         }) {
        EXPECT_EQ(cue_color(c.cue), c.tile) << c.cue.dump();
        EXPECT_EQ(cue_text_color(cue_color(c.cue)), c.text) << c.cue.dump();
    }
    // Hex digits in upper case must count the same as those in lower case.
    EXPECT_EQ(cue_text_color("#FFE34D"), "#000000");
}

TEST(CueTiles, ThumbnailInputs) {
    struct Case {
        Json cue;
        int group, graphic;
        const char* color;
        int effect, size, color_value;
    };
    // Unlike the tile colour, the thumbnail also takes a channel number: 12 gives #246bff. Unknown
    // names fall back to white with value 2. Fractions are cut, 9.7 to 9, and a size of 300 stops
    // at 255.
    for (const Case& c : std::initializer_list<Case>{
             {Json::object(), 0, 0, "#ffffff", 0, 85, 2},
             {"text", 0, 0, "#ffffff", 0, 85, 2},
             {{{"color", 12}}, 0, 0, "#246bff", 0, 85, 12},
             {{{"color", 34}}, 0, 0, "#31e66b", 0, 85, 34},
             {{{"color", "Mauve"}}, 0, 0, "#ffffff", 0, 85, 2},
             {{{"group", "Edge Highlight"}, {"graphic", 9.7}, {"size", 300}}, 50, 9, "#ffffff", 0, 255, 2},
             {{{"group", "Nope"}, {"look", "Landmark Effect"}}, 0, 0, "#ffffff", 225, 85, 2},
             {{{"group", 130}, {"look", "Other"}, {"graphic", "x"}}, 130, 0, "#ffffff", 0, 85, 2},
         }) {
        const CuePreviewSpec s = cue_preview_spec(c.cue);
        EXPECT_EQ(s.group, c.group) << c.cue.dump();
        EXPECT_EQ(s.graphic, c.graphic) << c.cue.dump();
        EXPECT_EQ(s.color, c.color) << c.cue.dump();
        EXPECT_EQ(s.effect, c.effect) << c.cue.dump();
        EXPECT_EQ(s.size, c.size) << c.cue.dump();
        EXPECT_EQ(s.color_value, c.color_value) << c.cue.dump();
    }
}

TEST(CueTiles, PlacesAndThumbnails) {
    struct Case {
        int index, count, row, column;
    };
    // There are five columns, so index 71 lands in row 14, column 1, as 71 = 14 * 5 + 1. From 73
    // cues on, the tiles start one row lower: index 72 would be row 14, column 2 and goes to row
    // 15.
    for (const Case& c : {Case{0, 1, 0, 0}, Case{5, 6, 1, 0}, Case{4, 72, 0, 4}, Case{71, 72, 14, 1}, Case{0, 73, 1, 0},
                          Case{72, 73, 15, 2}}) {
        const TilePlace p = cue_tile_place(c.index, c.count);
        EXPECT_EQ(p.row, c.row) << c.index << " of " << c.count;
        EXPECT_EQ(p.column, c.column) << c.index << " of " << c.count;
    }
    // The last count with thumbnails is 72, the same limit at which the tiles move down.
    EXPECT_TRUE(cue_thumbnails_shown(72));
    EXPECT_FALSE(cue_thumbnails_shown(73));
    EXPECT_EQ(cue_thumbnail_notice(73), "73 cues loaded. Tile thumbnails are hidden for smoother control.");
}

}  // namespace
}  // namespace orvane
