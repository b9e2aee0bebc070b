/*
 * Checks that each playlist mode listed here turns into its fixed word and is parsed back from it.
 * Parsing is more forgiving than writing: surrounding whitespace and letter case do not matter,
 * while an unknown word gives an empty optional.
 */
#include "playlist/playlist_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace orvane {
namespace {

TEST(PlaylistModeTest, EveryModeHasItsWordAndReadsBack) {
    struct Case {
        PlaylistMode mode;
        std::string_view text;
    };
    for (const Case& c :
         {Case{PlaylistMode::ms, "ms"}, Case{PlaylistMode::bpm, "bpm"}, Case{PlaylistMode::sound, "sound"}}) {
        EXPECT_EQ(playlist_mode_text(c.mode), c.text);
        EXPECT_EQ(parse_playlist_mode(c.text), c.mode) << c.text;
    }
}

TEST(PlaylistModeTest, TextIsReadTrimmedInAnyCaseAndAnythingElseIsNoMode) {
    struct Case {
        std::string_view text;
        std::optional<PlaylistMode> want;
    };
    // Trimming works on the ends only, so "m s" stays unknown, and the whole word has to match, so
    // "bpms" is not read as bpm.
    for (const Case& c : {Case{" BPM ", PlaylistMode::bpm}, Case{"Sound", PlaylistMode::sound},
                          Case{"\tms\n", PlaylistMode::ms}, Case{"beats", std::nullopt}, Case{"time", std::nullopt},
                          Case{"", std::nullopt}, Case{"m s", std::nullopt}, Case{"bpms", std::nullopt}}) {
        EXPECT_EQ(parse_playlist_mode(c.text), c.want) << c.text;
    }
}

}  // namespace
}  // namespace orvane
