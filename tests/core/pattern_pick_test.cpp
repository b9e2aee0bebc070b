/*
 * Applies a pattern pick to chosen fixtures and checks that only their picked channels move. With
 * the output live, the frame on the wire must be a single one that equals the built values slot by
 * slot; with the output stopped, the values still change but nothing is sent. The live case needs
 * go_live() first, which also clears earlier frames.
 */
#include "core/pattern_pick.h"

#include <gtest/gtest.h>

#include <set>

#include "core/core_rig.h"

namespace orvane {
namespace {

class PatternPickTest : public testing::CoreTest {
protected:
    // The slots of a fixture's channel, 0-based in the universe.
    int slot(int fixture_index, std::string_view key) {
        const FixtureModel& f = fixture(fixture_index);
        for (const ChannelEntry& entry : f.map()) {
            // start() counts from 1 and the offset from 0: start 17 with offset 2 gives slot 18.
            if (entry.key == key) return f.start() - 1 + entry.offset;
        }
        return -1;
    }
    void go_live() {
        app->output.toggle_arm();
        app->output.start_output();
        scheduler.advance_ms(0);
        // Drains the frames of the start itself, so that a later count sees only the pick's.
        receiver.receive();
    }
};

TEST_F(PatternPickTest, FixturesOneAndThreeChangeExactlyTheirSlotsInOneFrame) {
    go_live();
    const DmxFrame before = app->output.build_values();
    const int members[] = {0, 2};
    apply_pattern_pick(app->fixtures, app->output, members, {.group = 75, .graphic = 24});

    const auto frames = receiver.receive(1);
    ASSERT_EQ(frames.size(), 1u) << "one frame for the whole pick";
    const DmxFrame after = app->output.build_values();
    std::set<int> changed;
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
        if (after[static_cast<std::size_t>(i)] != before[static_cast<std::size_t>(i)]) changed.insert(i);
        EXPECT_EQ(frames[0].data.at(static_cast<std::size_t>(i)), after[static_cast<std::size_t>(i)]) << "slot " << i;
    }
    // The sets must match exactly, so a stray slot fails as surely as a missing one.
    EXPECT_EQ(changed, (std::set<int>{slot(0, "group"), slot(0, "graphic"), slot(2, "group"), slot(2, "graphic")}));
    EXPECT_EQ(after[static_cast<std::size_t>(slot(2, "group"))], 75);
    EXPECT_EQ(after[static_cast<std::size_t>(slot(2, "graphic"))], 24);
}

TEST_F(PatternPickTest, WithoutAPatternNumberOnlyTheGroupMoves) {
    // A value other than 0 shows that a missing pattern number leaves the channel alone instead of
    // resetting it.
    fixture(1).set("graphic", 40, false);
    const int members[] = {1, 3};
    apply_pattern_pick(app->fixtures, app->output, members, {.group = 150, .graphic = std::nullopt});
    for (int f : {1, 3}) EXPECT_EQ(fixture(f).get("group"), 150) << f;
    EXPECT_EQ(fixture(1).get("graphic"), 40);
    EXPECT_EQ(fixture(3).get("graphic"), 0);
    for (int f : {0, 2}) EXPECT_EQ(fixture(f).get("group"), 0) << f;
    EXPECT_TRUE(receiver.receive().empty()) << "output stopped: nothing on the wire";
}

}  // namespace
}  // namespace orvane
