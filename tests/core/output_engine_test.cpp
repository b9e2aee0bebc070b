/*
 * Drives the output engine on a fake scheduler and looks at it from two sides: build_values()
 * gives the frame it would send now, and a receiver collects the Art-Net frames really sent. Time
 * moves only with advance_ms(), so frame deadlines, the 25 ms steps of a blackout burst and the
 * ramp-in after arming can be checked to the millisecond. Reading the receiver also empties it, so
 * many tests call frames() just to drop what earlier steps sent. Arming before start_output()
 * leaves the grand master alone while arming a running loop starts the ramp-in, so the order of
 * those two calls matters.
 */
#include "core/output_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/core_rig.h"

namespace orvane {
namespace {

using testing::ArtDmx;

// Frame index n is DMX slot n + 1, and fixture(n) counts from 0, so "fixture 1" in the remarks is
// fixture(0). In the default 16-channel profile fixture(1) starts at index 16 and fixture(3) at
// 48; offset 0 is the master, 6 the size and 11 the x_pos.
class OutputEngineTest : public testing::CoreTest {
protected:
    OutputEngine& out() { return app->output; }
    // toggle_arm() flips the state, so the check keeps a second call from disarming. Tests call
    // this before start_output(), where arming brings no ramp-in.
    void arm_directly() {
        if (!out().armed().get()) out().toggle_arm();
    }
    std::vector<ArtDmx> frames(std::size_t at_least = 0) { return receiver.receive(at_least); }
    // The length counts too: an empty or short frame must not pass for a dark one.
    static bool all_zero(const ArtDmx& frame) {
        for (std::uint8_t v : frame.data)
            if (v) return false;
        return frame.data.size() == 512;
    }
};

TEST_F(OutputEngineTest, FramesAreZeroUnlessArmedWithoutBlackout) {
    struct Case {
        bool armed, blackout, lit;
    };
    for (const Case& c :
         {Case{false, true, false}, Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        if (out().armed().get() != c.armed) out().toggle_arm();
        // Set after the arming because toggle_arm() moves the blackout itself: arming lifts it and
        // disarming sets it. In the other order the case's own value would be lost.
        out().set_blackout(c.blackout);
        ASSERT_EQ(out().armed().get(), c.armed);
        EXPECT_EQ(out().allowed(), c.lit);
        const DmxFrame frame = out().build_values();
        EXPECT_EQ(frame[0] != 0, c.lit) << c.armed << c.blackout;  // fixture 1's master 70
    }
}

TEST(OutputEngineLiveTest, OnlyALiveOutputSendsNowAndLiftsTheBlackout) {
    struct Case {
        bool armed, running, blackout, sent;
    };
    for (const Case& c :
         {Case{false, false, true, false}, Case{true, false, true, false}, Case{false, true, true, false},
          Case{true, true, true, true}, Case{true, true, false, true}}) {
        testing::CoreRig rig;
        OutputEngine& out = rig.output;
        if (c.armed) out.toggle_arm();  // before the start: no ramp-in
        if (c.running) out.start_output();
        out.set_blackout(c.blackout);
        // Lets the first tick of a running loop go out and drops it, so a frame received further
        // down can come only from send_now_if_live().
        rig.scheduler.advance_ms(0);
        rig.receiver.receive();
        EXPECT_EQ(out.send_now_if_live(), c.sent) << c.armed << c.running << c.blackout;
        // A refused send must leave the blackout as it was: armed but stopped, with the blackout
        // on, stays in blackout.
        EXPECT_EQ(out.blackout().get(), !c.sent && c.blackout) << c.armed << c.running << c.blackout;
        const auto got = rig.receiver.receive(c.sent ? 1 : 0);
        ASSERT_EQ(got.size(), c.sent ? 1u : 0u) << c.armed << c.running << c.blackout;
        if (c.sent) {
            EXPECT_EQ(got[0].data[0], 70);  // fixture 1's master, lit
        }
    }
}

TEST_F(OutputEngineTest, GrandMasterScalesEveryMasterInRealNumbers) {
    arm_directly();
    out().set_grand(128);
    struct Case {
        int master, want;
    };
    // With the grand master at 128, 255 gives 128, 70 * 128 / 255 = 35.1 gives 35, and 1 gives
    // 0.502, which becomes 0: the fraction is cut off, not rounded.
    for (const Case& c : {Case{255, 128}, Case{70, 35}, Case{0, 0}, Case{1, 0}}) {
        fixture(0).set("master", c.master);
        fixture(3).set("master", c.master);
        const DmxFrame frame = out().build_values();
        EXPECT_EQ(frame[0], c.want) << c.master;
        EXPECT_EQ(frame[48], c.want) << c.master;
    }
}

TEST_F(OutputEngineTest, SizeIsInvertedAndADisabledFixtureSendsOnlyItsInvertedSize) {
    arm_directly();
    const DmxFrame lit = out().build_values();
    EXPECT_EQ(lit[6], 170);  // size 85
    // The value sent is 255 - size, so 85 goes out as 170. A disabled fixture's size counts as 0
    // and goes out as 255, while its other 15 slots are 0.
    fixture(1).enabled.set(false);
    const DmxFrame frame = out().build_values();
    for (int slot = 16; slot < 32; ++slot) EXPECT_EQ(frame[slot], slot == 16 + 6 ? 255 : 0) << slot;
}

TEST_F(OutputEngineTest, OverlappingFixturesLetTheHigherIndexWin) {
    arm_directly();
    fixture(0).set("x_pos", 11);
    fixture(0).set("y_pos", 99);
    fixture(1).set("x_pos", 22);
    // Moves fixture(1) to index 9, so it overlaps the last seven channels of fixture(0), index 9
    // to 15. There the higher fixture wins even with a 0: index 12 is its offset 3, and the 99
    // written to fixture(0) is gone.
    app->profile.start_vars[1]->set(10);
    const DmxFrame frame = out().build_values();
    EXPECT_EQ(frame[0], 70);       // slot 1: fixture 1's master
    EXPECT_EQ(frame[9], 70);       // slot 10: fixture 2's master over fixture 1's rot_x
    EXPECT_EQ(frame[9 + 11], 22);  // fixture 2's x_pos at slot 21
    EXPECT_EQ(frame[12], 0);       // slot 13: fixture 2's color_flow, not fixture 1's y_pos
    EXPECT_EQ(frame[15], 170);     // slot 16: fixture 2's inverted size
}

TEST_F(OutputEngineTest, AFixtureAt500In20chSendsOnlyItsFirst13Channels) {
    app->profile.load_mode("20CH");
    arm_directly();
    // Index 499 leaves 512 - 499 = 13 slots, for offsets 0 to 12; the other seven of the 20
    // channels have no slot.
    app->profile.start_vars[3]->set(500);
    fixture(3).set("rot_x", 33);  // offset 12: slot 512, the last one
    fixture(3).set("rot_y", 44);  // offset 13: slot 513, dropped
    fixture(0).set("x_pos", 45);
    const DmxFrame frame = out().build_values();
    EXPECT_EQ(frame[499], 70);
    EXPECT_EQ(frame[499 + 9], 170);  // the size slot is inverted in this profile too
    EXPECT_EQ(frame[511], 33);
    EXPECT_EQ(frame[14], 45);  // nothing wrapped round to the start
    fixture(3).enabled.set(false);
    const DmxFrame disabled = out().build_values();
    for (int slot = 499; slot < 512; ++slot) EXPECT_EQ(disabled[slot], slot == 499 + 9 ? 255 : 0) << slot;
}

TEST_F(OutputEngineTest, SendOnceReportsItsOutcome) {
    app->profile.start_vars[0]->set(1);
    out().universe.set(7);
    // Disarmed does not mean silent: a frame still goes out and is counted, with every slot at
    // zero.
    out().send_once();
    auto got = frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].universe, 7);
    EXPECT_TRUE(all_zero(got[0]));
    scheduler.run_posted();  // the stream tells its outcome on the interface thread
    EXPECT_EQ(app->status.get(), "Sent universe 7 — BLACKOUT/BLOCKED");
    EXPECT_EQ(out().packet_count(), 1);
    EXPECT_EQ(out().last_send_text(), "0 ms ago");

    arm_directly();
    scheduler.advance_ms(40);
    out().target_ip.set("  127.0.0.1 ");
    out().send_once();
    got = frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[0], 70);
    scheduler.run_posted();
    EXPECT_EQ(app->status.get(), "Sent universe 7 — LIVE");
    EXPECT_EQ(out().packet_count(), 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OutputEngineTest, FailedSendsAreCountedKeptAndShownOnlyWhenNotSilent) {
    int count = 0;
    for (const char* target : {"", "300.1.1.1", "not-an-ip"}) {
        out().target_ip.set(target);
        // true is the silent form: the failure is counted and its text kept, but no dialog opens.
        // The status is there when the call returns, without the run_posted() that a successful
        // send needs.
        out().send_once(true);
        EXPECT_EQ(out().send_error_count(), ++count);
        EXPECT_FALSE(out().last_send_error().empty()) << target;
        EXPECT_EQ(app->status.get(), "Send failed.");
    }
    EXPECT_TRUE(dialogs.shown.empty());
    out().send_once(false);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Art-Net send failed");
    EXPECT_EQ(dialogs.shown[0].text, out().last_send_error());
    EXPECT_EQ(out().packet_count(), 0);
    EXPECT_EQ(out().last_send_text(), "never");

    out().target_ip.set("127.0.0.1");
    out().send_once(true);
    EXPECT_EQ(out().last_send_error(), "");
}

TEST_F(OutputEngineTest, BlackoutBurstIsFiveZeroFrames25MsApartAndNotCounted) {
    arm_directly();
    // The burst is dark although the output is armed. Its frames go at 0, 25, 50, 75 and 100 ms,
    // so the first is there before any time passes and the sixth look, at 125 ms, finds none.
    out().blackout_frames();
    EXPECT_TRUE(scheduler.pauses.empty());  // nothing waits for the burst
    std::vector<ArtDmx> got;
    for (int i = 0; i < 6; ++i) {
        const auto now = frames(i < 5 ? 1 : 0);
        EXPECT_EQ(now.size(), i < 5 ? 1u : 0u) << "at " << 25 * i << " ms";
        got.insert(got.end(), now.begin(), now.end());
        scheduler.advance_ms(25);
    }
    ASSERT_EQ(got.size(), 5u);
    for (const ArtDmx& frame : got) EXPECT_TRUE(all_zero(frame));
    EXPECT_EQ(out().packet_count(), 0);
    EXPECT_EQ(out().last_send_text(), "never");

    out().target_ip.set("not-an-ip");
    // Unlike send_once(), which counts a bad target as a failure, the burst throws, and its caller
    // has to deal with that.
    EXPECT_THROW(out().blackout_frames(), ArtNetError);
}

TEST_F(OutputEngineTest, StopWhileStoppedStillSendsABurst) {
    out().stop_output();
    scheduler.advance_ms(100);
    EXPECT_EQ(frames(5).size(), 5u);
    EXPECT_EQ(app->status.get(), "Output loop stopped.");
    EXPECT_FALSE(out().running());
}

TEST_F(OutputEngineTest, StartAndStopDriveTheLoopAndTheIndicators) {
    EXPECT_EQ(out().connect_style().get(), "ConnectReady.TButton");
    out().start_output();
    out().start_output();  // a second start changes nothing
    EXPECT_EQ(app->status.get(), "Live output loop running.");
    EXPECT_EQ(out().send_indicator().get(), "BLACKOUT");
    EXPECT_EQ(out().send_indicator_style().get(), "SendBlackout.TLabel");
    EXPECT_EQ(out().connect_style().get(), "ConnectActive.TButton");
    EXPECT_EQ(out().disconnect_style().get(), "DisconnectReady.TButton");
    scheduler.advance_ms(0);
    EXPECT_EQ(frames(1).size(), 1u);  // the first tick runs at once
    // At 30 fps the deadlines lie 33.3 ms apart, and the thirtieth after the first tick falls at
    // 1000 ms; the extra millisecond takes it in.
    scheduler.advance_ms(1001);
    EXPECT_EQ(frames(30).size(), 30u);

    out().toggle_arm();
    EXPECT_EQ(out().send_indicator().get(), "SENDING LIVE");
    EXPECT_EQ(out().send_indicator_style().get(), "SendLive.TLabel");
    frames();

    out().stop_output();
    EXPECT_EQ(out().send_indicator().get(), "NOT SENDING");
    EXPECT_EQ(out().send_indicator_style().get(), "SendStopped.TLabel");
    EXPECT_EQ(out().disconnect_style().get(), "DisconnectIdle.TButton");
    scheduler.advance_ms(100);
    EXPECT_EQ(frames(5).size(), 5u);
    scheduler.advance_ms(1000);
    EXPECT_TRUE(frames().empty());
}

TEST_F(OutputEngineTest, FrameClockDeliversTheConfiguredRateExactly) {
    struct Case {
        int fps, per_10s;
    };
    // 60 and 44 fps would run at about 58.8 and 43.5 with a rounded delay per tick.
    for (const Case& c :
         {Case{30, 300}, Case{44, 440}, Case{60, 600}, Case{16, 160}, Case{0, 10}, Case{100, 600}, Case{-5, 10}}) {
        out().fps.set(c.fps);
        out().start_output();
        scheduler.advance_ms(0);
        frames(1);
        const long long before = out().packet_count();
        // The half millisecond keeps the last deadline, at 10000 ms, inside the window despite
        // floating-point error. The first tick is already in before, so 30 fps gives 300. Rates
        // are held within 1 to 60: 0 and -5 both give 10 packets, and 100 gives 600.
        scheduler.advance_ms(10000.5);
        EXPECT_EQ(out().packet_count() - before, c.per_10s) << c.fps;
        const double rate = std::clamp(c.fps, 1, 60);
        EXPECT_NEAR(out().output_effective_fps(), rate, 0.01) << c.fps;
        EXPECT_LT(out().output_tick_jitter_ms(), 1e-6) << c.fps;
        out().stop_output();
        scheduler.advance_ms(200);  // past the burst
        frames();
    }
}

TEST_F(OutputEngineTest, TheFirstTickAfterARestartMeasuresThePause) {
    out().start_output();
    scheduler.advance_ms(100);  // the last tick at 100 ms
    out().stop_output();
    scheduler.advance_ms(900);
    out().start_output();
    scheduler.advance_ms(0);
    // Last tick at 100 ms, next at 1000 ms: one interval of 900 ms, or about 1.1 fps. The stop
    // does not reset the measurement.
    EXPECT_NEAR(out().output_effective_fps(), 1000.0 / 900.0, 0.05);
}

TEST_F(OutputEngineTest, ABurstHoldsTheStreamWhichThenSkipsAheadInsteadOfCatchingUp) {
    out().start_output();
    scheduler.advance_ms(1001);
    ASSERT_EQ(frames(31).size(), 31u);
    // The burst holds the stream for 125 ms: about four deadlines pass without a frame.
    out().blackout_frames();
    scheduler.advance_ms(124);
    EXPECT_EQ(frames(5).size(), 5u);
    scheduler.advance_ms(1);
    EXPECT_EQ(frames(1).size(), 1u);  // one late frame, no catch-up
    // The late frame left at 1126 ms and sets the new schedule: the next is due 33.3 ms later, at
    // 1159.3, so 1159 shows none and 1160 shows one. Had the old deadlines been kept, the one at
    // 1133.3 would show up here.
    scheduler.advance_ms(33);
    EXPECT_TRUE(frames().empty());
    scheduler.advance_ms(1);
    EXPECT_EQ(frames(1).size(), 1u);
}

TEST_F(OutputEngineTest, ALiveSendGoesAtOnceAndLeavesTheNextDeadline) {
    arm_directly();
    out().start_output();
    scheduler.advance_ms(10);
    frames();
    fixture(0).set("x_pos", 40);  // live: a frame now, at 10 ms
    const auto live = frames(1);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].data[11], 40);
    // 10 + 23 = 33 ms, just short of the deadline. Had the live send restarted the interval, the
    // next frame would come at 43.3 ms instead.
    scheduler.advance_ms(23);
    EXPECT_TRUE(frames().empty());
    scheduler.advance_ms(1);  // the deadline at 33.3 ms, where it was
    EXPECT_EQ(frames(1).size(), 1u);
}

TEST_F(OutputEngineTest, EveryWriteThatGoesIntoTheFrameRepublishesIt) {
    // Values the gates hold back until their gate opens; the live flag off, so only the
    // deadlines send and each carries what was published.
    fixture(0).set("effect", 120);
    fixture(0).set("rot_x", 200);
    fixture(0).set("strobe", 90);
    fixture(0).set("group", 130);  // an ILDA group: the offsets apply
    arm_directly();
    out().live_var.set(false);
    out().start_output();
    // Puts the clock just past the first tick, so each later step of one frame period, 1 to 34.3
    // ms and so on, crosses exactly one deadline.
    scheduler.advance_ms(1);
    frames();
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    ProfileGates& profile = app->profile;
    // The cases build on each other, so their order counts: "blackout off" needs the blackout set
    // just before it, and "armed" needs the disarming. disarm_for_new_profile() sends no burst, as
    // toggle_arm() would when disarming; a burst would break the count of one frame per step.
    const Case cases[] = {
        {"fixture value", [&] { fixture(0).set("x_pos", 40); }},
        {"bulk write",
         [&] {
             fixture(1).apply({{"color", 7}, {"master", 33}});
         }},
        {"start address", [&] { profile.start_vars[2]->set(100); }},
        {"enable", [&] { fixture(3).enabled.set(false); }},
        {"grand master", [&] { out().restore_grand(100); }},
        {"aperture gate", [&] { profile.aperture_fx_unlocked.set(true); }},
        {"speed zone gate", [&] { profile.scale_speed_zone_enabled.set(true); }},
        {"effect switch", [&] { profile.set_effect_output_enabled(0, "strobe", true, false); }},
        {"ILDA offset", [&] { fixture(0).ilda_x_offset.set(10); }},
        {"ILDA calibration", [&] { fixture(0).ilda_calibration_enabled.set(false); }},
        {"blackout on", [&] { out().set_blackout(true); }},
        {"blackout off", [&] { out().set_blackout(false); }},
        {"disarmed", [&] { out().disarm_for_new_profile(); }},
        // A master at 0 arms without the ramp-in's own frame.
        {"armed",
         [&] {
             out().restore_grand(0);
             out().toggle_arm();
         }},
        {"profile", [&] { profile.load_mode("20CH"); }},
    };
    for (const Case& c : cases) {
        const DmxFrame before = out().build_values();
        c.write();
        const DmxFrame after = out().build_values();
        // If a write left the frame unchanged, a stale published frame would pass the comparison
        // below.
        ASSERT_NE(after, before) << c.what << " changes nothing the frame carries";
        scheduler.advance_ms(1000.0 / 30);
        const auto got = frames(1);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_TRUE(std::equal(after.begin(), after.end(), got[0].data.begin())) << c.what;
    }
}

TEST_F(OutputEngineTest, PanicsZeroFramesGoOutBeforeAnyLaterFrameWithoutBlocking) {
    out().start_output();
    out().toggle_arm();
    scheduler.advance_ms(300);
    frames();
    out().panic();
    out().toggle_arm();          // armed again at once: its master-0 frame waits
    fixture(0).set("x_pos", 9);  // and so does this live one
    EXPECT_TRUE(scheduler.pauses.empty());
    scheduler.advance_ms(124);  // the burst holds the stream until 125 ms after it began
    const auto held = frames(5);
    ASSERT_GE(held.size(), 5u);
    for (const ArtDmx& frame : held) EXPECT_TRUE(all_zero(frame));
    scheduler.advance_ms(1);
    // Both frames waited out the burst and leave in the order they were made: first the arming's,
    // with master 0, then the live x_pos change. Consecutive sequence numbers show that nothing
    // went between them.
    const auto got = frames(2);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].data[6], 255);  // lit again: the inverted size of the zeroed fixture
    EXPECT_EQ(got[1].data[11], 9);
    EXPECT_EQ(got[1].sequence, got[0].sequence + 1);
}

TEST_F(OutputEngineTest, SendFailuresNeverStopTheLoop) {
    out().target_ip.set("not-an-ip");
    out().start_output();
    scheduler.advance_ms(1001);
    EXPECT_TRUE(out().running());
    // One failure at 0 ms plus 30 deadlines up to 1000 ms: every tick tries again and counts its
    // own failure.
    EXPECT_EQ(out().send_error_count(), 31);
    EXPECT_EQ(app->status.get(), "Send failed.");
    out().target_ip.set("127.0.0.1");
    scheduler.advance_ms(100);
    EXPECT_EQ(frames(3).size(), 3u);
}

TEST_F(OutputEngineTest, ArmingWithoutARampTimeHoldsTheMasterThenStepsIt) {
    out().arm_ramp_ms.set(0);
    out().restore_grand(200);
    out().start_output();
    scheduler.advance_ms(0);
    frames(1);
    out().toggle_arm();
    EXPECT_EQ(app->status.get(), "ARMED — output allowed (safe master ramp-in).");
    EXPECT_EQ(out().grand().get(), 0);
    auto got = frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[0], 0);  // lit, but master 0
    EXPECT_EQ(got[0].data[6], 170);
    // Without a ramp time the master waits 250 ms and then jumps: 249 ms still shows 0, one more
    // shows 200. Fixture 1 then sends 70 * 200 / 255 = 54.9, cut to 54.
    scheduler.advance_ms(249);
    EXPECT_EQ(out().grand().get(), 0);
    frames();
    scheduler.advance_ms(1);
    EXPECT_EQ(out().grand().get(), 200);
    got = frames(1);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().data[0], 70 * 200 / 255);
    EXPECT_EQ(out().arm_pending_restore_value(), 200);
    EXPECT_EQ(out().arm_text().get(), "LASER ARMED\nOutput enabled");
}

TEST_F(OutputEngineTest, DisarmDuringTheStepKeepsTheMasterForTheNextArming) {
    out().arm_ramp_ms.set(0);
    out().restore_grand(200);
    out().start_output();
    out().toggle_arm();
    scheduler.advance_ms(100);
    out().toggle_arm();  // disarm
    EXPECT_EQ(app->status.get(), "DISARMED — blackout sent.");
    EXPECT_EQ(out().arm_text().get(), "LASER DISARMED\nOutput disabled");
    // Far past the 250 ms at which the step was due: disarming has cancelled it, yet the 200 is
    // kept, and the next arming brings it back after 250 ms of its own.
    scheduler.advance_ms(500);
    EXPECT_EQ(out().grand().get(), 0);
    out().toggle_arm();
    EXPECT_EQ(out().grand().get(), 0);
    scheduler.advance_ms(250);
    EXPECT_EQ(out().grand().get(), 200);
}

// Fixture 1's master slot (70 in the default look) frame by frame: from 0 up to where
// the grand master stood, never above it, one frame at a time.
TEST_F(OutputEngineTest, ArmingRampsTheMasterInFrameByFrame) {
    struct Case {
        int ramp_ms, fps;
    };
    for (const Case& c : {Case{1000, 30}, Case{500, 60}, Case{2000, 25}}) {
        SCOPED_TRACE(c.ramp_ms);
        // The round before ends armed, so without this the toggle_arm() below would disarm instead
        // of starting a ramp. The 200 ms that follow outlast the burst sent here.
        if (out().armed().get()) out().toggle_arm();
        out().arm_ramp_ms.set(c.ramp_ms);
        out().fps.set(c.fps);
        out().restore_grand(200);
        out().start_output();
        scheduler.advance_ms(200);
        frames();
        out().toggle_arm();
        EXPECT_EQ(app->status.get(), "ARMED — output allowed (safe master ramp-in).");
        const int top = 70 * 200 / 255;
        std::vector<int> masters;
        // One frame period per step, up to 200 ms past the ramp's end, so the last frame collected
        // must show the full 54.
        for (double t = 0; t <= c.ramp_ms + 200; t += 1000.0 / c.fps) {
            scheduler.advance_ms(1000.0 / c.fps);
            for (const ArtDmx& frame : frames()) masters.push_back(frame.data[0]);
            EXPECT_LE(out().grand().get(), 200);
        }
        ASSERT_FALSE(masters.empty());
        EXPECT_EQ(masters.front(), 0);
        EXPECT_EQ(masters.back(), top);
        EXPECT_EQ(out().grand().get(), 200);
        int steps = 0;
        // At 1000 ms and 30 fps the largest step allowed is 4 * 54 * 1000 / 30000 + 1 = 8 in
        // integer arithmetic; at 2000 ms and 25 fps it is 5. A master that jumped straight to the
        // top would fail.
        for (std::size_t i = 1; i < masters.size(); ++i) {
            EXPECT_GE(masters[i], masters[i - 1]) << i;
            EXPECT_LE(masters[i], top);
            // No jump of more than a few frames' worth.
            EXPECT_LE(masters[i] - masters[i - 1], 4 * top * 1000 / (c.fps * c.ramp_ms) + 1) << i;
            if (masters[i] != masters[i - 1]) ++steps;
        }
        // The ramp must really pass through values in between: the 30 frames of the first case ask
        // for at least 15 changes, the 50 of the third for 25.
        EXPECT_GE(steps, std::min(top, c.fps * c.ramp_ms / 1000) / 2);
    }
}

TEST_F(OutputEngineTest, PanicOrDisarmDuringTheRampIsDarkAtOnce) {
    for (const bool panic : {true, false}) {
        SCOPED_TRACE(panic);
        out().restore_grand(200);
        out().start_output();
        if (out().armed().get()) out().toggle_arm();
        scheduler.advance_ms(200);
        frames();
        out().toggle_arm();
        scheduler.advance_ms(500);
        ASSERT_GT(frames().back().data[0], 0);  // half way up
        panic ? out().panic() : out().toggle_arm();
        EXPECT_EQ(out().grand().get(), 0);
        scheduler.advance_ms(0);
        for (const ArtDmx& frame : frames(1)) EXPECT_TRUE(all_zero(frame));
        scheduler.advance_ms(1000);
        for (const ArtDmx& frame : frames()) EXPECT_TRUE(all_zero(frame));
        // The next arming ramps to the operator's master again.
        fixture(0).set("master", 70);
        // Fixture 1's master is written again beforehand because panic zeroes it. The grand master
        // needs no such help: both ways out remember the 200 the ramp was heading for, not the
        // value it had reached or the 0 it now shows.
        out().toggle_arm();
        scheduler.advance_ms(1100);
        EXPECT_EQ(out().grand().get(), 200);
        out().toggle_arm();
    }
}

TEST_F(OutputEngineTest, TheOperatorsMasterEndsTheRampAndAMasterAtOutStaysThere) {
    out().restore_grand(200);
    out().start_output();
    out().toggle_arm();
    scheduler.advance_ms(300);
    out().set_grand(90);
    scheduler.advance_ms(2000);
    EXPECT_EQ(out().grand().get(), 90);
    out().toggle_arm();
    // A 0 set by hand replaces the remembered master, so the next arming has nothing to ramp up
    // to. The 0 that disarming puts there does not: after it the earlier master comes back.
    out().set_grand(0);  // the master rail at OUT, then arming: it stays at OUT
    out().toggle_arm();
    scheduler.advance_ms(2000);
    EXPECT_EQ(out().grand().get(), 0);
}

TEST_F(OutputEngineTest, ArmingWhileStoppedLeavesTheMaster) {
    out().restore_grand(200);
    // With no loop running there is no ramp: the master stays at 200, the blackout is lifted and
    // no frame goes out.
    out().toggle_arm();
    EXPECT_EQ(app->status.get(), "ARMED — output allowed.");
    EXPECT_EQ(out().grand().get(), 200);
    EXPECT_FALSE(out().blackout().get());
    EXPECT_TRUE(frames().empty());
    scheduler.advance_ms(1000);
    EXPECT_EQ(out().grand().get(), 200);
}

TEST_F(OutputEngineTest, DisarmSetsBlackoutAndSendsABurstEvenWhenItFails) {
    out().toggle_arm();
    out().toggle_arm();
    EXPECT_TRUE(out().blackout().get());
    scheduler.advance_ms(100);
    EXPECT_EQ(frames(5).size(), 5u);
    out().toggle_arm();
    out().target_ip.set("not-an-ip");
    // The burst cannot go out to this target, yet the disarming must stand: state and button text
    // change as usual, and only the status and the error count tell of the failure.
    out().toggle_arm();
    EXPECT_FALSE(out().armed().get());
    EXPECT_TRUE(out().blackout().get());
    EXPECT_EQ(out().arm_text().get(), "LASER DISARMED\nOutput disabled");
    EXPECT_EQ(app->status.get(), "DISARMED — blackout send failed.");
    EXPECT_EQ(out().send_error_count(), 1);
}

TEST_F(OutputEngineTest, PanicDisarmsZeroesUnlockedChannelsAndKeepsTheLoopRunning) {
    out().start_output();
    out().toggle_arm();
    scheduler.advance_ms(300);
    // The lock shields x_pos, which keeps its 127 through the panic, while the unlocked master and
    // size go to 0.
    fixture(0).lock_x.set(true);
    out().panic();
    EXPECT_FALSE(out().armed().get());
    EXPECT_TRUE(out().blackout().get());
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
    EXPECT_EQ(out().send_indicator().get(), "BLACKOUT");
    EXPECT_EQ(fixture(0).get("x_pos"), 127);
    EXPECT_EQ(fixture(0).get("master"), 0);
    EXPECT_EQ(fixture(2).get("size"), 0);
    frames();
    scheduler.advance_ms(100);
    const auto got = frames(3);
    ASSERT_GE(got.size(), 3u);
    for (const ArtDmx& frame : got) EXPECT_TRUE(all_zero(frame));
    EXPECT_TRUE(out().running());

    out().target_ip.set("not-an-ip");
    // A burst that cannot be sent neither throws out of panic() nor changes its message.
    out().panic();
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
}

TEST_F(OutputEngineTest, GrandMasterAndItsWheel) {
    out().set_grand(300);
    EXPECT_EQ(out().grand().get(), 255);
    out().set_grand("12.8");
    EXPECT_EQ(out().grand().get(), 12);
    EXPECT_TRUE(frames().empty());  // not running: no live send

    struct Case {
        int step, delta;
        bool shift;
        int want;
    };
    // A delta of -1 still moves by the whole step, and 0 does nothing. Shift turns a step of 5
    // into 10. A step of 0 acts as 1, and 50 with shift moves only 40, from 100 to 60.
    for (const Case& c : {Case{1, 120, false, 101}, Case{1, -120, false, 99}, Case{5, 120, true, 110},
                          Case{0, 120, false, 101}, Case{50, -1, true, 60}, Case{3, 0, false, 100}}) {
        out().set_grand(100);
        app->profile.mouse_wheel_step.set(c.step);
        out()._master_wheel(c.delta, c.shift);
        EXPECT_EQ(out().grand().get(), c.want) << c.step << " " << c.delta;
    }

    out().start_output();
    scheduler.advance_ms(0);
    frames(1);
    // While the loop runs, a master change sends a frame at once, even when disarmed; with
    // live_var off it sends none of its own.
    out().set_grand(40);
    EXPECT_EQ(frames(1).size(), 1u);
    out().live_var.set(false);
    out().set_grand(41);
    EXPECT_TRUE(frames().empty());
}

}  // namespace
}  // namespace orvane
