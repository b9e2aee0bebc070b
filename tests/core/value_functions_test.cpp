/*
 * Pins the conversions from loose JSON input to channel values and addresses, the texts that
 * describe a value, and the channel tables behind them. The text cases draw on the tables, so an
 * edit to a range's name or limits shows up in both. The table tests then check that each
 * channel's ranges run from 0 to 255 without gaps, which lets a lookup find a name for every
 * value.
 */
#include "core/value_functions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

TEST(Clamp, ConvertsTruncatesAndLimits) {
    struct Case {
        Json in;
        int low, high, want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut toward zero, so -0.9 gives 0 and not -1. Empty text and null give the low
    // limit, as 3 and 4 show. Infinity counts as no number and gives 0, whereas the finite 1e300
    // gives the high limit. The largest unsigned 64-bit number must also reach 255 and not wrap to
    // a negative one.
    for (const Case& c : std::initializer_list<Case>{{"300", 0, 255, 255},
                                                    {-5, 0, 255, 0},
                                                    {12.9, 0, 255, 12},
                                                    {-0.9, -10, 10, 0},
                                                    {"abc", 0, 255, 0},
                                                    {7, 2, 5, 5},
                                                    {" 42 ", 0, 255, 42},
                                                    {"12.7", 0, 255, 12},
                                                    {"", 3, 255, 3},
                                                    {nullptr, 4, 255, 4},
                                                    {nan, 0, 255, 0},
                                                    {inf, 0, 255, 0},
                                                    {-inf, 0, 255, 0},
                                                    {"inf", 0, 255, 0},
                                                    {"0x10", 0, 255, 0},
                                                    {true, 0, 255, 1},
                                                    {Json::array({1}), 0, 255, 0},
                                                    {1e300, 0, 255, 255},
                                                    {18446744073709551615ull, 0, 255, 255}}) {
        EXPECT_EQ(clamp(c.in, c.low, c.high), c.want) << c.in.dump();
    }
}

TEST(Clamp, ReadsNumericTextTheSameInADecimalCommaLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned string, so it is copied first.
    const std::string saved = previous ? previous : "C";
    // The second locale is tried only if the first is not installed.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    EXPECT_EQ(clamp(Json("12.7")), 12);
    EXPECT_EQ(clamp(Json("1e2")), 100);
    // A leading plus sign is part of valid numeric text, as is the exponent above.
    EXPECT_EQ(clamp(Json("+7.5")), 7);
    // EXPECT does not end the test on a mismatch, so the locale is restored for the tests that
    // follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ClampAddr, TakesWholeNumbersOnly) {
    struct Case {
        Json in;
        int want;
    };
    // Text must be a whole number, so "12.5" falls back to 1, while the number 12.7 is cut to 12.
    // Too large a number stops at 512, but text too long to convert falls back to 1.
    for (const Case& c : std::initializer_list<Case>{
             {0, 1}, {600, 512}, {"12.5", 1}, {12.7, 12}, {"12", 12}, {"abc", 1}, {nullptr, 1}, {-3, 1}, {"99999999999999999999", 1}}) {
        EXPECT_EQ(clamp_addr(c.in), c.want) << c.in.dump();
    }
}

TEST(Percent, TruncatesTowardZero) {
    EXPECT_EQ(percent(255), 100);
    EXPECT_EQ(percent(128), 50);
    // 70 of 255 is 27.45 percent, shown as 27.
    EXPECT_EQ(percent(70), 27);
    EXPECT_EQ(percent(1), 0);
    EXPECT_EQ(percent(51), 20);
}

TEST(ModeForValue, NamesTheRangeHoldingTheValue) {
    EXPECT_EQ(mode_for_value(MASTER_RANGES, 0), "Off (0)");
    EXPECT_EQ(mode_for_value(MASTER_RANGES, 128), "Dimmer (1-255)");
    // A value above the table is read as its last range; only an empty table has no name to give.
    EXPECT_EQ(mode_for_value(MASTER_RANGES, 999), "Dimmer (1-255)");
    EXPECT_EQ(mode_for_value({}, 3), "Unknown range");
}

TEST(ModeText, FollowsTheKeyRules) {
    struct Case {
        std::string_view key;
        int value, group;
        std::string want;
    };
    // A graphic value is divided by the step of its group's style. Group 0 has step 4, so 10 falls
    // in slot 2, values 8 to 11. Group 160 has step 5 but 8 slots, so 200 stays in the last one,
    // slot 7. Group 60 has step 6, and slot 42 would run from 252 to 257 but ends at 255.
    for (const Case& c : std::initializer_list<Case>{
             {"master", 70, 0, "Dimmer (1-255) / 27%"},
             {"group", 0, 0, "Static group 1 basic (0-24) / style 0 (Static group 1 basic)"},
             {"group", 250, 250, "Hand drawn / app (225-255) / style 10 (Hand drawn / app)"},
             {"graphic", 10, 0, "Pattern number (0-255) / slot 2 (G:8-11)"},
             {"graphic", 10, 230, "Pattern number (0-255) / slot 0 (G:0-255)"},
             {"graphic", 200, 160, "Pattern number (0-255) / slot 7 (G:35-39)"},
             {"graphic", 255, 60, "Pattern number (0-255) / slot 42 (G:252-255)"},
             {"graphic", 255, 130, "Pattern number (0-255) / slot 51 (G:255-255)"},
             {"color", 4, 0, "Fixed color (0-34) / nearest White"},
             {"color", 5, 0, "Fixed color (0-34) / nearest Red"},
             {"color", 35, 0, "Overall color change (35-39)"},
             {"size", 255, 0, "Manual size (0-255) / 100%"},
             {"strobe", 12, 0, "Strobe slow → fast (10-255)"}}) {
        EXPECT_EQ(mode_text(MODE_16, c.key, c.value, c.group), c.want) << c.key << " " << c.value;
    }
    // The 16-channel profile has no such key, which gives an empty text and no error.
    EXPECT_EQ(mode_text(MODE_16, "red", 10, 0), "");
    EXPECT_EQ(mode_text(MODE_20, "red", 128, 0), "Red linear dimmer (0-255) / 50%");
}

TEST(ChannelTables, ProfilesAreCompleteAndRangesCoverEveryValue) {
    for (ChannelMap map : {ChannelMap(MODE_16), ChannelMap(MODE_20)}) {
        for (std::size_t i = 0; i < map.size(); ++i) {
            EXPECT_EQ(map[i].offset, static_cast<int>(i));
            // The lowest value not yet covered. Each range must start exactly there, so a gap, an
            // overlap or a wrong order fails, and 256 at the end means that 255 was reached.
            int next = 0;
            for (const ValueRange& range : map[i].ranges) {
                EXPECT_EQ(range.low, next) << map[i].key;
                next = range.high + 1;
            }
            EXPECT_EQ(next, 256) << map[i].key;
        }
    }
    EXPECT_EQ(std::size(MODE_16), 16u);
    EXPECT_EQ(std::size(MODE_20), 20u);
    EXPECT_EQ(find_channel(MODE_20, "x_pos")->offset, 14);
}

TEST(ChannelTables, GroupRangeSelectorLeavesReservedGroupsUncovered) {
    auto covered = [](int value) {
        for (const NamedRange& r : range_presets("group")) {
            if (r.low <= value && value <= r.high) return true;
        }
        return false;
    };
    for (int v = 0; v <= 255; ++v) {
        // The values 200 to 224 must be covered here, although the pattern picker offers no group
        // for them.
        const bool reserved = (v >= 100 && v <= 124) || (v >= 175 && v <= 199);
        EXPECT_EQ(covered(v), !reserved) << v;
    }
    // A channel without presets gives an empty list.
    EXPECT_TRUE(range_presets("x_pos").empty());
}

}  // namespace
}  // namespace orvane
