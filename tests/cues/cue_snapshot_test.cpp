/*
 * Tests both directions between fixtures and cues. cue_from_fixture sums up one fixture in words,
 * cue_from_current_state captures all fixtures, and apply_cue_snapshot puts such a capture back.
 * Recall returns false when no snapshot names a real fixture, and then leaves the grand master and
 * the status alone. Records are written by hand where a test needs wrong types or stray members.
 * The last test reads real Art-Net frames, so it has to arm and start the output before the
 * recall.
 */
#include <gtest/gtest.h>

#include "cues/cue_library.h"
#include "support/app_fixture.h"
#include "support/artnet_receiver.h"

namespace orvane {
namespace {

class CueSnapshotTest : public testing::AppTest {
protected:
    CueLibrary& cues() { return app->cues; }
};

TEST_F(CueSnapshotTest, SummaryPicksTheWordsAtTheirBoundaries) {
    struct Case {
        const char* channel;
        int value;
        const char* member;
        const char* want;
    };
    // The gradient channel belongs to the 20-channel mode, so the mode has to be loaded before the
    // rows set it.
    app->profile.load_mode("20CH");
    // Many rows sit on the two sides of a limit. For color_flow, 9 is still Stopped, 10 to 70 is
    // Forward Slow, 71 to 127 Forward Fast, 128 to 190 Reverse Slow, and 191 starts Reverse Fast.
    // For effect, 202 is the last Built-In Effect and 203 a Line Effect.
    for (const Case& c : std::initializer_list<Case>{{"color", 34, "color", "Green"},
                                                     {"color", 236, "color", "Analog Mix"},
                                                     {"color", 4, "color", "White"},
                                                     {"group", 100, "group", "Punching Graphics"},
                                                     {"group", 240, "group", "Hand Drawn / App"},
                                                     {"gradient", 1, "gradient", "Off"},
                                                     {"gradient", 33, "gradient", "Manual Gradient 1"},
                                                     {"effect", 1, "look", "Manual Pattern"},
                                                     {"effect", 2, "look", "Built-In Effect"},
                                                     {"effect", 202, "look", "Built-In Effect"},
                                                     {"effect", 203, "look", "Line Effect"},
                                                     {"effect", 215, "look", "Animation Effect"},
                                                     {"effect", 234, "look", "Landmark Effect"},
                                                     {"effect", 235, "look", "Random Effect"},
                                                     {"color_flow", 9, "flow", "Stopped"},
                                                     {"color_flow", 10, "flow", "Forward Slow"},
                                                     {"color_flow", 70, "flow", "Forward Slow"},
                                                     {"color_flow", 71, "flow", "Forward Fast"},
                                                     {"color_flow", 127, "flow", "Forward Fast"},
                                                     {"color_flow", 128, "flow", "Reverse Slow"},
                                                     {"color_flow", 190, "flow", "Reverse Slow"},
                                                     {"color_flow", 191, "flow", "Reverse Fast"}}) {
        // The fixture is not reset between rows, so values of earlier rows remain; each row reads
        // only the member that its own channel decides.
        fixture(1).set(c.channel, c.value, false, false);
        EXPECT_EQ(cues().cue_from_fixture("X", fixture(1))[c.member], c.want) << c.channel << " " << c.value;
    }
}

TEST_F(CueSnapshotTest, FormSummaryOfTheDefaultLook) {
    const Json want = {{"name", "Look"},
                       {"apply_to", "Fixture 3"},
                       {"look", "Manual Pattern"},
                       {"color", "White"},
                       {"group", "Basic Geometry 1"},
                       {"motion", "None"},
                       {"master", 70},
                       {"strobe", 0},
                       {"graphic", 0},
                       {"size", 85},
                       {"xpos", 127},
                       {"ypos", 127},
                       {"rotate", 0},
                       {"speed", 0},
                       {"flow", "Stopped"},
                       {"gradient", "Off"}};
    // Compared as text, so the order of the members counts too. fixture(2) appears as "Fixture 3"
    // because the label counts from 1.
    EXPECT_EQ(cues().cue_from_fixture("Look", fixture(2)).dump(), want.dump());
}

TEST_F(CueSnapshotTest, FullStateCaptureHoldsEveryFixture) {
    // One lock on fixture 2 and one effect switch on fixture 3 differ from the rest, so the loop
    // below can tell that each snapshot holds its own fixture's state.
    fixture(2).lock_size.set(true);
    app->profile.set_effect_output_enabled(3, "strobe", true, false, false);
    app->output.restore_grand(180);
    const Json cue = cues().cue_from_current_state("Full", fixture(0));
    EXPECT_EQ(cue["apply_to"], "All");
    EXPECT_EQ(cue["capture"], "full_state");
    EXPECT_EQ(cue["mode"], "16CH");
    EXPECT_EQ(cue["grand"], 180);
    ASSERT_EQ(cue["fixture_snapshots"].size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Json& element = cue["fixture_snapshots"][static_cast<std::size_t>(i)];
        EXPECT_EQ(element["index"], i);
        // In this mode a fixture has 16 channels, and the snapshot must hold them all.
        EXPECT_EQ(element["values"].size(), 16u);
        EXPECT_EQ(element["effect_output_enabled"].size(), 5u);
        EXPECT_EQ(element["effect_output_enabled"]["strobe"], i == 3);
        EXPECT_EQ(element["locks"].dump(),
                  Json({{"x", false}, {"y", false}, {"size", i == 2}, {"rotate", false}, {"master", false}}).dump());
    }
}

TEST_F(CueSnapshotTest, RecallRespectsLocksOnlyWhenAskedTo) {
    struct Case {
        bool respect;
        int want_x;
        bool want_lock_y;
    };
    // With locks respected, the locked x_pos stays at 127 and the cue's own lock on y is not taken
    // over. Without that, the cue writes 10 through the lock and sets the y lock.
    for (const Case& c : {Case{true, 127, false}, Case{false, 10, true}}) {
        app = make_app();
        cues().cue_respect_locks.set(c.respect);
        fixture(0).lock_x.set(true);
        // Usable data is mixed with what recall must tolerate: a key of another mode, a number
        // given as text and beyond the range, and an effect output that does not exist.
        const Json cue = {{"fixture_snapshots",
                           {{{"index", 0},
                             {"values", {{"x_pos", 10}, {"y_pos", 20}, {"red", 5}, {"size", "300"}}},
                             {"effect_output_enabled", {{"wave_x", true}, {"bogus", true}}},
                             {"locks", {{"y", true}}}}}}};
        EXPECT_TRUE(cues().apply_cue_snapshot(cue, "Locks"));
        EXPECT_EQ(fixture(0).get("x_pos"), c.want_x) << c.respect;
        // The cue also carries a lock for y, which must not keep its own y value out.
        EXPECT_EQ(fixture(0).get("y_pos"), 20);
        EXPECT_EQ(fixture(0).get("size"), 255);  // limited by the model
        EXPECT_FALSE(fixture(0).has("red"));     // a 20CH key under 16CH is ignored
        EXPECT_TRUE(fixture(0).lock_x.get());    // absent from the cue: kept
        EXPECT_EQ(fixture(0).lock_y.get(), c.want_lock_y);
        EXPECT_TRUE(app->profile.effect_output_enabled(0, "wave_x"));
        EXPECT_EQ(app->status.get(), "Fired cue: Locks Arm output to send live.");
    }
}

// Where the operator lets a cue's master apply, it may only lower the master.
TEST_F(CueSnapshotTest, GrandMasterIsLimitedAndBadValuesAreIgnored) {
    struct Case {
        Json grand;
        int want;
    };
    app->cues.cue_grand_lowers.set(true);
    // The grand master starts at 99 and the result is the lower of the two: 300 leaves 99 and 50
    // gives 50. Fractions are cut, so 12.7 becomes 12, and -4 stops at 0. Text counts only if it
    // is a whole number: "50" works and "12.5" is ignored, as are null and true.
    for (const Case& c : std::initializer_list<Case>{{300, 99},
                                                     {-4, 0},
                                                     {12.7, 12},
                                                     {"200", 99},
                                                     {"50", 50},
                                                     {"abc", 99},
                                                     {"12.5", 99},
                                                     {nullptr, 99},
                                                     {true, 99}}) {
        for (bool fast : {false, true}) {
            app->output.restore_grand(99);
            // A snapshot with nothing but a valid index is enough to take the recall path.
            const Json cue = {{"grand", c.grand}, {"fixture_snapshots", {{{"index", 1}}}}};
            EXPECT_TRUE(cues().apply_cue_snapshot(cue, "G", fast));
            EXPECT_EQ(app->output.grand().get(), c.want) << c.grand.dump() << " fast " << fast;
        }
    }
}

TEST_F(CueSnapshotTest, NoSnapshotOfARealFixtureTakesTheFormPathAndChangesNothing) {
    // A usable index is an integer from 0 to 3, so "1", 1.0, 4 and -1 all fail, as do snapshots
    // that are no array of objects.
    for (const Json& snapshots :
         std::initializer_list<Json>{nullptr, Json::array(), Json::object(), "x", Json{{{"index", "1"}}},
                                     Json{{{"index", 4}}}, Json{{{"index", -1}}}, Json{{{"index", 1.0}}}, Json{7}}) {
        app->output.restore_grand(99);
        app->status.set("before");
        Json cue = {{"grand", 10}, {"name", "F"}};
        // The null row leaves the member out altogether instead of storing a null.
        if (!snapshots.is_null()) cue["fixture_snapshots"] = snapshots;
        // A false result must come with nothing changed, because the caller then still has the
        // form path to take.
        EXPECT_FALSE(cues().apply_cue_snapshot(cue, "F")) << snapshots.dump();
        EXPECT_EQ(app->output.grand().get(), 99);
        EXPECT_EQ(app->status.get(), "before");
    }
    EXPECT_FALSE(cues().apply_cue_snapshot(Json::array(), "F"));
}

TEST_F(CueSnapshotTest, FastRecallSendsOneFrameAndSaysNothing) {
    testing::ArtNetReceiver receiver;
    // Sends go to the port the receiver listens on.
    app->output.sender.port = receiver.port();
    app->output.toggle_arm();
    app->output.start_output();
    scheduler.advance_ms(300);
    app->output.set_blackout(true);
    // Takes out the frames sent by the start and the blackout, so that the next read sees just
    // those of the recall.
    receiver.receive();
    app->status.set("before");
    const Json cue = {{"grand", 255}, {"fixture_snapshots", {{{"index", 0}, {"values", {{"master", 200}}}}}}};
    EXPECT_TRUE(cues().apply_cue_snapshot(cue, "Fast", true));
    EXPECT_EQ(app->status.get(), "before");
    // Recall lifts the blackout, also when it is fast and leaves the status alone.
    EXPECT_FALSE(app->output.blackout().get());
    const auto frames = receiver.receive(1);
    ASSERT_EQ(frames.size(), 1u);
    // The first data byte carries the master of fixture 0, which the cue set to 200.
    EXPECT_EQ(frames[0].data[0], 200);
    app->output.stop_output();
}

}  // namespace
}  // namespace orvane
