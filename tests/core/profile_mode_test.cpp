/*
 * Pins the conversions between a profile mode and its two texts, the short name and the longer
 * label, and the fallback for any text that names neither.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "core/channel_tables.h"

namespace orvane {
namespace {

TEST(ProfileModeTest, EveryProfileHasItsNameAndLabelAndBothReadBack) {
    struct Case {
        ProfileMode mode;
        std::string_view text, label;
    };
    for (const Case& c :
         {Case{ProfileMode::ch16, "16CH", "16CH Profile"}, Case{ProfileMode::ch20, "20CH", "20CH Profile"}}) {
        EXPECT_EQ(profile_mode_text(c.mode), c.text);
        EXPECT_EQ(profile_mode_label(c.mode), c.label);
        EXPECT_EQ(parse_profile_mode(c.text), c.mode) << c.text;
        EXPECT_EQ(parse_profile_mode(c.label), c.mode) << c.label;
    }
}

TEST(ProfileModeTest, AnyTextHolding20IsThe20ChannelProfileAndAnyOtherThe16) {
    struct Case {
        std::string_view text;
        ProfileMode want;
    };
    // Only the adjacent digits count: "120CH" holds "20" after its first character, while "2 0" is
    // split by a space and, like the empty text, falls back to 16 channels.
    for (const Case& c :
         {Case{"20", ProfileMode::ch20}, Case{"x20x", ProfileMode::ch20}, Case{"120CH", ProfileMode::ch20},
          Case{"16", ProfileMode::ch16}, Case{"", ProfileMode::ch16}, Case{"2 0", ProfileMode::ch16},
          Case{"twenty", ProfileMode::ch16}, Case{"unknown", ProfileMode::ch16}}) {
        EXPECT_EQ(parse_profile_mode(c.text), c.want) << c.text;
    }
}

}  // namespace
}  // namespace orvane
