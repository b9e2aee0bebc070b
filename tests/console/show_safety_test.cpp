// What keeps the rig dark once the operator has said so, read on the wire: a panic stops
// everything that fires cues or pulses on a clock, and no cue, playlist step or MIDI pad
// raises the grand master.
#include <gtest/gtest.h>

#include <functional>

#include "support/app_fixture.h"
#include "support/artnet_receiver.h"

namespace orvane {
namespace {

// Points the output at a loopback receiver, so the tests judge darkness by the frames sent and not
// only by the app's own values. Time passes through the fake scheduler, and the tests advance it
// before they read frames.
class ShowSafetyTest : public testing::AppTest {
protected:
    ShowSafetyTest() { app->output.sender.port = receiver.port(); }

    // A full-state cue of every fixture with fixture 1's master at master, taken while the
    // grand master stood at grand.
    void capture(const std::string& name, int master, int grand) {
        fixture(0).set("master", master);
        // Moves the live grand master and the fixture, and puts neither back. Callers set their
        // own starting levels after the last capture.
        app->output.restore_grand(grand);
        app->cues.store_cue(name, app->cues.cue_from_current_state(name, fixture(0)));
    }
    // Fixture 1's master slot in every frame that has arrived.
    std::vector<int> masters() {
        std::vector<int> out;
        for (const auto& frame : receiver.receive()) out.push_back(frame.data.at(0));
        return out;
    }
    static int highest(const std::vector<int>& values) {
        // An empty list also gives 0, the same as a dark rig. Tests that expect darkness must
        // first assert that frames arrived.
        int top = 0;
        for (int v : values) top = std::max(top, v);
        return top;
    }
    void arm_and_run() {
        app->output.start_output();
        // Arming is a toggle, so calling it while already armed, as on a later round of a loop,
        // would disarm.
        if (!app->output.armed().get()) app->output.toggle_arm();
        scheduler.advance_ms(1500);  // past the master's ramp-in
    }
    void playlist_of(std::initializer_list<const char*> cues, int ms) {
        Json entries = Json::array();
        for (const char* cue : cues) entries.push_back({{"cue", cue}, {"ms", ms}, {"beats", 1.0}});
        app->playlist.preview_playlist_entries = entries;
    }

    // A member is built before the constructor body runs, so its port is ready when the sender is
    // given it.
    testing::ArtNetReceiver receiver;
};

TEST_F(ShowSafetyTest, NothingThatFiresACueRaisesTheMasterAtOut) {
    // Stored with the grand master at 255, so the cue carries a high value that firing it could
    // wrongly bring back.
    capture("Full", 255, 255);
    // Lowered again so that a later reading of 255 can come only from the recalled cue.
    fixture(0).set("master", 0);
    struct Case {
        const char* what;
        std::function<void()> fire;
    };
    const Case cases[] = {
        {"cue", [&] { app->cue_grid.fire_cue("Full"); }},
        {"playlist step",
         [&] {
             playlist_of({"Full"}, 300);
             app->playlist.start_preview_playlist();
         }},
        {"MIDI pad", [&] { app->midi.apply_midi_target("cue:Full", 127); }},
    };
    for (const Case& c : cases) {
        app->output.set_grand(0);  // the master rail at OUT
        arm_and_run();
        // The result is dropped on purpose: it takes away the frames sent so far, and the next
        // call sees only those after the cue is fired.
        masters();
        c.fire();
        scheduler.advance_ms(1000);
        const std::vector<int> sent = masters();
        ASSERT_FALSE(sent.empty()) << c.what;
        EXPECT_EQ(highest(sent), 0) << c.what;
        EXPECT_EQ(app->output.grand().get(), 0) << c.what;
        // Shows that the zeros on the wire come from the grand master being at OUT and not from a
        // cue that never fired.
        EXPECT_EQ(fixture(0).get("master"), 255) << c.what << ": the cue itself was recalled";
        // Runs after every case, so that a playlist still going or a fixture still at 255 cannot
        // affect the next one.
        app->playlist.stop_preview_playlist();
        fixture(0).set("master", 0);
    }
}

TEST_F(ShowSafetyTest, ACuesStoredMasterMayOnlyLowerItAndOnlyWhenAllowed) {
    struct Case {
        bool allowed;
        int cue_grand;
        bool fast;
        int want;
    };
    // The grand master stands at 200 each time. Not allowed, a cue's 100 leaves 200; allowed, the
    // lower of the two wins, so 100 gives 100, 255 gives 200 and 0 gives 0. The fast path must
    // agree with the normal one.
    for (const Case& c : {Case{false, 100, false, 200}, Case{false, 100, true, 200}, Case{true, 100, false, 100},
                          Case{true, 100, true, 100}, Case{true, 255, false, 200}, Case{true, 255, true, 200},
                          Case{true, 0, false, 0}}) {
        capture("Cue", 200, c.cue_grand);
        app->cues.cue_grand_lowers.set(c.allowed);
        // Must follow capture, which leaves the grand master at the cue's own value.
        app->output.set_grand(200);
        const Json cue = *app->cues.find_cue("Cue");
        EXPECT_TRUE(app->cues.apply_cue_snapshot(cue, "Cue", c.fast));
        EXPECT_EQ(app->output.grand().get(), c.want) << c.allowed << " " << c.cue_grand << " fast " << c.fast;
    }
}

TEST_F(ShowSafetyTest, APanicStopsThePlaylistWhereItStandsAndArmingAfterwardsStaysDark) {
    capture("A", 200, 255);
    capture("B", 150, 255);
    EffectAutoConfig& beat = app->triggers.effect_trigger_auto.ensure_effect_auto_config(0, "strobe");
    beat.mode.set("bpm");
    app->sound.randomize_effect_sound.set(true);
    playlist_of({"A", "B"}, 500);
    arm_and_run();
    app->playlist.start_preview_playlist();
    scheduler.advance_ms(600);  // the second step is showing
    // The frames reach back over the first step, so the peak is A's 200 although B, at 150, is
    // showing by now.
    EXPECT_EQ(highest(masters()), 200);
    ASSERT_EQ(app->playlist.preview_playlist_index, 2);

    app->output.panic();
    EXPECT_FALSE(app->playlist.preview_playlist_running.get());
    EXPECT_TRUE(app->playlist.preview_playlist_stopped_by_panic.get());
    EXPECT_EQ(app->playlist.preview_playlist_index, 2);  // on its row
    EXPECT_EQ(beat.mode.get(), "manual");
    EXPECT_FALSE(app->sound.randomize_effect_sound.get());
    EXPECT_EQ(app->status.get(),
              "PANIC BLACKOUT — DISARMED. Playlist stopped by panic. Auto effect triggers stopped. Sound Random OFF.");

    app->output.toggle_arm();
    // Ten steps of 500 ms and well past the ramp-in, so a playlist still running or a master
    // coming up would show in the frames.
    scheduler.advance_ms(5000);
    const std::vector<int> after = masters();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(highest(after), 0);

    // The operator starts the playlist again: it lights from its first step.
    app->playlist.start_preview_playlist();
    EXPECT_FALSE(app->playlist.preview_playlist_stopped_by_panic.get());
    scheduler.advance_ms(100);
    // B would give 150, so 200 proves the restart went back to A and did not carry on from the row
    // where the panic stopped it.
    EXPECT_EQ(highest(masters()), 200);
}

TEST_F(ShowSafetyTest, DisarmingWithoutPanicLeavesThePlaylistRunning) {
    capture("A", 200, 255);
    playlist_of({"A"}, 500);
    arm_and_run();
    app->playlist.start_preview_playlist();
    app->output.toggle_arm();
    // Passes the end of the single 500 ms step twice, so the playlist has to go round while
    // disarmed to be still running.
    scheduler.advance_ms(1200);
    EXPECT_TRUE(app->playlist.preview_playlist_running.get());
    EXPECT_FALSE(app->playlist.preview_playlist_stopped_by_panic.get());
    EXPECT_EQ(app->status.get(), "DISARMED — blackout sent.");
}

TEST_F(ShowSafetyTest, APanicWithNothingRunningSaysOnlyThePanic) {
    arm_and_run();
    app->output.panic();
    // The whole text is compared, because the sentences about the playlist, triggers and Sound
    // Random belong only where a panic stopped them.
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
}

}  // namespace
}  // namespace orvane
