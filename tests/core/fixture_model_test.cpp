/*
 * Checks how a FixtureModel stores channel values, corrects them and announces changes. The test
 * class listens to two signals: shown(key), which tells a control to display its value again, and
 * channel_changed, whose ChannelChange says what listeners must do after a write. Recording them
 * apart lets a test tell a control that was merely refreshed from a value that really changed;
 * forget clears both records before the step under test. Locks and the channel map decide which
 * writes take effect, and errors end up in the shared status text.
 */
#include "core/fixture_model.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane {
namespace {

// Four fixtures on the 16-channel map with nothing wired to them: what they show and
// what they announce is recorded.
class FixtureModelTest : public ::testing::Test {
protected:
    FixtureModelTest() {
        for (FixtureModel& f : fixtures) {
            f.rebuild_vars(MODE_16);
            // Listens on the keys of MODE_20 while the map in use is MODE_16, so a refresh of a
            // key outside the current map would be recorded too. The key is copied so that the
            // listener owns its text.
            for (const ChannelEntry& entry : MODE_20) {
                f.shown(entry.key).connect([this, &f, key = std::string(entry.key)] {
                    // The value is read when the signal fires, so a signal sent before the value
                    // was stored would show up here as the old value.
                    shown.push_back({f.index, key, f.get(key)});
                });
            }
            f.channel_changed.connect([this](const ChannelChange& change) { changes.push_back(change); });
        }
    }
    FixtureModel& fixture(int i) { return fixtures[static_cast<std::size_t>(i)]; }
    // Values come back in the order they were shown, and their number matters too: {255} means one
    // refresh, not one for 300 and a second for 255.
    std::vector<int> shown_values(int index, const std::string& key) const {
        std::vector<int> out;
        for (const Shown& s : shown) {
            if (s.fixture == index && s.key == key) out.push_back(s.value);
        }
        return out;
    }
    void forget() {
        shown.clear();
        changes.clear();
    }

    struct Shown {
        int fixture;
        std::string key;
        int value;
    };
    Observable<std::string> status;
    // Declared before fixtures, whose initialisers dereference these pointers; members are built
    // in declaration order. The addresses are 16 apart, the footprint of the 16-channel map, so
    // the four fixtures do not overlap.
    std::array<std::unique_ptr<Observable<int>>, 4> starts{
        std::make_unique<Observable<int>>(1), std::make_unique<Observable<int>>(17),
        std::make_unique<Observable<int>>(33), std::make_unique<Observable<int>>(49)};
    Fixtures fixtures{FixtureModel(0, *starts[0], status), FixtureModel(1, *starts[1], status),
                      FixtureModel(2, *starts[2], status), FixtureModel(3, *starts[3], status)};
    std::vector<Shown> shown;
    std::vector<ChannelChange> changes;
};

TEST_F(FixtureModelTest, StartsWithTheDefaultLookInThe16ChannelMap) {
    // The whole object is compared, so a key the 16-channel map lacks would fail the test just as
    // a wrong value would.
    const Json want = {{"master", 70},    {"strobe", 0}, {"color", 2},  {"color_flow", 0},
                       {"graphic", 0},    {"group", 0},  {"size", 85},  {"scale", 0},
                       {"rot_center", 0}, {"rot_x", 0},  {"rot_y", 0},  {"x_pos", 127},
                       {"y_pos", 127},    {"wave_x", 0}, {"effect", 0}, {"effect_speed", 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fixture(i).values_by_key(), want) << i;
        EXPECT_EQ(fixture(i).name, "Fixture " + std::to_string(i + 1));
        EXPECT_EQ(fixture(i).count(), 16);
    }
    EXPECT_EQ(fixture(3).start(), 49);
}

TEST_F(FixtureModelTest, OutOfRangeWriteIsCorrectedAndFansOutOnceForTheCorrectedValue) {
    forget();
    // Writes to the observable directly instead of through set. The correction to 255 must happen
    // inside this write, and listeners hear of it once, never of the 300.
    fixture(0).var("master")->set(300);
    EXPECT_EQ(fixture(0).var("master")->get(), 255);
    EXPECT_EQ(shown_values(0, "master"), std::vector<int>{255});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].single);
    EXPECT_EQ(std::vector<std::string_view>(changes[0].keys.begin(), changes[0].keys.end()),
              std::vector<std::string_view>{"master"});
    EXPECT_TRUE(changes[0].propagate && changes[0].feedback && changes[0].send);
}

TEST_F(FixtureModelTest, EachWriteAnnouncesWhatItsListenersMustDo) {
    struct Case {
        const char* what;
        std::function<void(FixtureModel&)> write;
        bool single, footprint, feedback, propagate, refresh_pages, send;
        std::size_t keys;
    };
    // The bulk write from a link turns propagation off so that the linked fixture does not pass
    // the change on again. Only changed() sets footprint, and it names no keys because the patch
    // moves, not a channel value. A bulk write asks for a page refresh unless refresh_ui is false;
    // a single write does not.
    const Case cases[] = {
        {"one channel", [](FixtureModel& f) { f.set("color", 9); }, true, false, true, true, false, true, 1},
        {"one channel, not sent", [](FixtureModel& f) { f.set("color", 9, false); }, true, false, true, true, false,
         false, 1},
        {"bulk write",
         [](FixtureModel& f) {
             f.apply({{"color", 9}, {"size", 3}});
         },
         false, false, true, true, true, true, 2},
        {"bulk write from a link",
         [](FixtureModel& f) {
             f.apply({{"color", 9}}, {.send = false, .suppress_propagation = true, .refresh_ui = false});
         },
         false, false, true, false, false, false, 1},
        {"start address", [](FixtureModel& f) { f.changed(); }, false, true, true, true, false, true, 0},
        {"zero motion", [](FixtureModel& f) { f.zero_motion(true); }, false, false, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        FixtureModel& f = fixture(1);
        // Restores the default look, where color is 2, so that writing 9 is a real change in each
        // case; setting the stored value again would announce nothing. The forget that follows
        // drops whatever the rebuild itself signalled.
        f.rebuild_vars(MODE_16);
        forget();
        c.write(f);
        ASSERT_FALSE(changes.empty()) << c.what;
        // Only the last change is compared, so a write may announce others before it.
        const ChannelChange& last = changes.back();
        EXPECT_EQ(last.fixture, 1) << c.what;
        EXPECT_EQ(last.single, c.single) << c.what;
        EXPECT_EQ(last.footprint, c.footprint) << c.what;
        EXPECT_EQ(last.feedback, c.feedback) << c.what;
        EXPECT_EQ(last.propagate, c.propagate) << c.what;
        EXPECT_EQ(last.refresh_pages, c.refresh_pages) << c.what;
        EXPECT_EQ(last.send, c.send) << c.what;
        EXPECT_EQ(last.keys.size(), c.keys) << c.what;
    }
}

TEST_F(FixtureModelTest, LockedSetSpringsTheControlBack) {
    fixture(1).lock_x.set(true);
    forget();
    // A control that was moved already displays 10 when the lock refuses the write. The shown
    // signal therefore fires with the stored 127 to move it back, while no change is announced
    // because no value changed.
    fixture(1).set("x_pos", 10);
    EXPECT_EQ(fixture(1).get("x_pos"), 127);
    EXPECT_EQ(shown_values(1, "x_pos"), std::vector<int>{127});
    EXPECT_TRUE(changes.empty());
    fixture(1).set("x_pos", 10, true, false);  // the lock can be overridden on purpose
    EXPECT_EQ(fixture(1).get("x_pos"), 10);
}

TEST_F(FixtureModelTest, SetOfTheStoredValueRefreshesNothing) {
    forget();
    fixture(0).set("size", 85);
    // The text is read as a number and cut to 85, which is the stored value, so this counts as no
    // change.
    fixture(0).set("size", "85.9");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(changes.empty());
    fixture(0).set("unknown_key", 3);
    EXPECT_FALSE(fixture(0).has("unknown_key"));
}

TEST_F(FixtureModelTest, ApplyIgnoresKeysTheMapLacksAndLockedKeys) {
    fixture(0).lock_size.set(true);
    // Four outcomes in one call: red is not in the 16-channel map and is skipped without being
    // created, size is locked, the text "200" is read as a number, and 999 is clamped to 255.
    fixture(0).apply({{"red", 10}, {"size", 3}, {"master", "200"}, {"color", 999}});
    EXPECT_EQ(fixture(0).get("red"), 0);
    EXPECT_FALSE(fixture(0).has("red"));
    EXPECT_EQ(fixture(0).get("size"), 85);
    EXPECT_EQ(fixture(0).get("master"), 200);
    EXPECT_EQ(fixture(0).get("color"), 255);
    EXPECT_FALSE(fixture(0).bulk_updating);
    EXPECT_FALSE(fixture(0).suppress_link_propagation);
}

TEST_F(FixtureModelTest, ApplyShowsEachChangedKeyOnceAfterTheBulkWriteAndAnnouncesOnce) {
    forget();
    fixture(2).apply({{"master", 128}, {"group", 30}});
    EXPECT_EQ(shown_values(2, "master"), std::vector<int>{128});
    EXPECT_EQ(shown_values(2, "group"), std::vector<int>{30});
    // 128 of 255 is 50.2 percent, shown as 50%.
    EXPECT_EQ(fixture(2).mode_text("master"), "Dimmer (1-255) / 50%");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(std::vector<std::string_view>(changes[0].keys.begin(), changes[0].keys.end()),
              (std::vector<std::string_view>{"master", "group"}));
}

TEST_F(FixtureModelTest, BlackoutZeroesUnlockedChannelsOnly) {
    fixture(0).lock_master.set(true);
    fixture(0).lock_y.set(true);
    fixture(0).blackout(false);
    EXPECT_EQ(fixture(0).get("master"), 70);
    EXPECT_EQ(fixture(0).get("y_pos"), 127);
    // Position is cleared like any other unlocked channel: x_pos goes to 0, not to its centre of
    // 127.
    EXPECT_EQ(fixture(0).get("x_pos"), 0);
    EXPECT_EQ(fixture(0).get("size"), 0);
}

TEST_F(FixtureModelTest, CenterWithXLockedMovesOnlyY) {
    // Both axes start away from 127, so an axis left alone can be told from a centred one.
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
    // Strobe counts as motion here and is cleared along with scale. The rotation lock keeps
    // rot_center at 60, and master keeps 90 because the dimmer is not motion.
    EXPECT_EQ(fixture(0).get("strobe"), 0);
    EXPECT_EQ(fixture(0).get("scale"), 0);
    EXPECT_EQ(fixture(0).get("rot_center"), 60);
    EXPECT_EQ(fixture(0).get("master"), 90);
}

TEST_F(FixtureModelTest, DisabledFixtureOutputsZeros) {
    EXPECT_EQ(fixture(0).values_by_offset()[0], 70);
    EXPECT_EQ(fixture(0).values_by_offset()[6], 85);
    fixture(0).enabled.set(false);
    // A disabled fixture still yields a value for each of its 16 channels, all zero, instead of an
    // empty list.
    EXPECT_EQ(fixture(0).values_by_offset(), std::vector<int>(16, 0));
}

TEST_F(FixtureModelTest, RebuildResetsLockedChannelsToTheDefaultLook) {
    fixture(0).lock_master.set(true);
    // The last argument overrides the lock, so 5 really is stored and the 70 below can only come
    // from the rebuild.
    fixture(0).set("master", 5, true, false);
    fixture(0).rebuild_vars(MODE_20);
    EXPECT_EQ(fixture(0).get("master"), 70);
    EXPECT_EQ(fixture(0).count(), 20);
    // Compares pointers, not contents: the model has to refer to the MODE_20 table itself and not
    // to a copy of it.
    EXPECT_EQ(fixture(0).map().data(), ChannelMap(MODE_20).data());
}

TEST_F(FixtureModelTest, FailureInTheChangePathIsReportedAndTheValueStays) {
    // The listener throws in the middle of the write. The exception must not reach the caller of
    // set: 40 stays stored, the status names the fixture and key, and suppress_trace_send has to
    // be down again on this path too.
    fixture(0).shown("strobe").connect([] { throw std::runtime_error("boom"); });
    fixture(0).set("strobe", 40);
    EXPECT_EQ(fixture(0).get("strobe"), 40);
    EXPECT_EQ(status.get(), "Value update error on Fixture 1 strobe: boom");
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
    // The rule looks at the switches and not at the map: red is allowed although the 16-channel
    // map lacks it.
    EXPECT_TRUE(f.link_key_allowed("red"));
}

}  // namespace
}  // namespace orvane
