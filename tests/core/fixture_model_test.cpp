#include "core/fixture_model.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace orvane {
namespace {

using testing::AppTest;
using testing::RecordingDisplay;

using FixtureModelTest = AppTest;

TEST_F(FixtureModelTest, StartsWithTheDefaultLookInThe16ChannelMap) {
    const Json want = {{"master", 70}, {"strobe", 0},     {"color", 2},  {"color_flow", 0}, {"graphic", 0},
                       {"group", 0},   {"size", 85},      {"scale", 0},  {"rot_center", 0}, {"rot_x", 0},
                       {"rot_y", 0},   {"x_pos", 127},    {"y_pos", 127}, {"wave_x", 0},     {"effect", 0},
                       {"effect_speed", 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fixture(i).values_by_key(), want) << i;
        EXPECT_EQ(fixture(i).name, "Fixture " + std::to_string(i + 1));
        EXPECT_EQ(fixture(i).count(), 16);
    }
    EXPECT_EQ(fixture(3).start(), 49);
}

TEST_F(FixtureModelTest, OutOfRangeWriteIsCorrectedAndFansOutOnceForTheCorrectedValue) {
    auto display = std::make_shared<RecordingDisplay>();
    fixture(0).register_widget("master", display);
    display->values.clear();
    fixture(0).var("master")->set(300);
    EXPECT_EQ(fixture(0).var("master")->get(), 255);
    EXPECT_EQ(display->values, std::vector<int>{255});
}

TEST_F(FixtureModelTest, LockedSetSpringsTheControlBack) {
    auto display = std::make_shared<RecordingDisplay>();
    fixture(1).register_widget("x_pos", display);
    fixture(1).lock_x.set(true);
    display->values.clear();
    fixture(1).set("x_pos", 10);
    EXPECT_EQ(fixture(1).get("x_pos"), 127);
    EXPECT_EQ(display->values, std::vector<int>{127});
    fixture(1).set("x_pos", 10, true, false);  // the lock can be overridden on purpose
    EXPECT_EQ(fixture(1).get("x_pos"), 10);
}

TEST_F(FixtureModelTest, SetOfTheStoredValueRefreshesNothing) {
    auto display = std::make_shared<RecordingDisplay>();
    fixture(0).register_widget("size", display);
    display->values.clear();
    fixture(0).set("size", 85);
    fixture(0).set("size", "85.9");
    EXPECT_TRUE(display->values.empty());
    fixture(0).set("unknown_key", 3);
    EXPECT_FALSE(fixture(0).has("unknown_key"));
}

TEST_F(FixtureModelTest, ApplyIgnoresKeysTheMapLacksAndLockedKeys) {
    fixture(0).lock_size.set(true);
    fixture(0).apply({{"red", 10}, {"size", 3}, {"master", "200"}, {"color", 999}});
    EXPECT_EQ(fixture(0).get("red"), 0);
    EXPECT_FALSE(fixture(0).has("red"));
    EXPECT_EQ(fixture(0).get("size"), 85);
    EXPECT_EQ(fixture(0).get("master"), 200);
    EXPECT_EQ(fixture(0).get("color"), 255);
    EXPECT_FALSE(fixture(0).bulk_updating);
    EXPECT_FALSE(fixture(0).suppress_link_propagation);
}

TEST_F(FixtureModelTest, ApplyRefreshesEachChangedKeyOnceAfterTheBulkWrite) {
    auto display = std::make_shared<RecordingDisplay>(true);
    fixture(2).register_widget("master", display);
    display->values.clear();
    display->texts.clear();
    fixture(2).apply({{"master", 128}, {"group", 30}});
    EXPECT_EQ(display->values, std::vector<int>{128});
    EXPECT_EQ(display->texts, std::vector<std::string>{"Dimmer (1-255) / 50%"});
}

TEST_F(FixtureModelTest, BlackoutZeroesUnlockedChannelsOnly) {
    fixture(0).lock_master.set(true);
    fixture(0).lock_y.set(true);
    fixture(0).blackout(false);
    EXPECT_EQ(fixture(0).get("master"), 70);
    EXPECT_EQ(fixture(0).get("y_pos"), 127);
    EXPECT_EQ(fixture(0).get("x_pos"), 0);
    EXPECT_EQ(fixture(0).get("size"), 0);
}

TEST_F(FixtureModelTest, CenterWithXLockedMovesOnlyY) {
    fixture(0).set("x_pos", 10);
    fixture(0).set("y_pos", 20);
    fixture(0).lock_x.set(true);
    fixture(0).center(false);
    EXPECT_EQ(fixture(0).get("x_pos"), 10);
    EXPECT_EQ(fixture(0).get("y_pos"), 127);
}

TEST_F(FixtureModelTest, ZeroMotionClearsMotionAndKeepsLockedRotation) {
    fixture(0).apply({{"strobe", 50}, {"rot_center", 60}, {"scale", 70}, {"master", 90}});
    fixture(0).lock_rotate.set(true);
    fixture(0).zero_motion(false);
    EXPECT_EQ(fixture(0).get("strobe"), 0);
    EXPECT_EQ(fixture(0).get("scale"), 0);
    EXPECT_EQ(fixture(0).get("rot_center"), 60);
    EXPECT_EQ(fixture(0).get("master"), 90);
}

TEST_F(FixtureModelTest, DisabledFixtureOutputsZeros) {
    EXPECT_EQ(fixture(0).values_by_offset()[0], 70);
    EXPECT_EQ(fixture(0).values_by_offset()[6], 85);
    fixture(0).enabled.set(false);
    EXPECT_EQ(fixture(0).values_by_offset(), std::vector<int>(16, 0));
}

TEST_F(FixtureModelTest, RebuildResetsLockedChannelsAndDropsDestroyedControls) {
    auto kept = std::make_shared<RecordingDisplay>();
    auto gone = std::make_shared<RecordingDisplay>();
    fixture(0).register_widget("master", kept);
    fixture(0).register_widget("master", gone);
    fixture(0).register_widget("master", kept);  // registering twice keeps one entry
    gone.reset();
    fixture(0).lock_master.set(true);
    fixture(0).set("master", 5, true, false);
    fixture(0).rebuild_vars();
    EXPECT_EQ(fixture(0).get("master"), 70);
    EXPECT_EQ(fixture(0).widgets["master"].size(), 1u);
}

TEST_F(FixtureModelTest, FailureInTheChangePathIsReportedAndTheValueStays) {
    struct Throwing : ChannelDisplay {
        void set_value(int) override { throw std::runtime_error("boom"); }
    };
    auto display = std::make_shared<Throwing>();
    fixture(0).widgets["strobe"].push_back(display);
    fixture(0).set("strobe", 40);
    EXPECT_EQ(fixture(0).get("strobe"), 40);
    EXPECT_EQ(app->status.get(), "Value update error on Fixture 1 strobe: boom");
    EXPECT_FALSE(fixture(0).suppress_trace_send);
}

TEST_F(FixtureModelTest, LinkRuleFollowsTheSwitches) {
    FixtureModel& f = fixture(1);
    f.link_random.set(false);
    f.link_x_pos.set(false);
    EXPECT_FALSE(f.link_key_allowed("color"));
    EXPECT_FALSE(f.link_key_allowed("effect_speed"));
    EXPECT_FALSE(f.link_key_allowed("x_pos"));
    EXPECT_TRUE(f.link_key_allowed("y_pos"));
    EXPECT_TRUE(f.link_key_allowed("scale"));
    EXPECT_TRUE(f.link_key_allowed("red"));
}

}  // namespace
}  // namespace orvane
