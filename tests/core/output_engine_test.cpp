#include "core/output_engine.h"

#include <gtest/gtest.h>

#include "core/core_rig.h"

namespace orvane {
namespace {

using testing::ArtDmx;

class OutputEngineTest : public testing::CoreTest {
protected:
    OutputEngine& out() { return app->output; }
    void arm_directly() {
        out().armed.set(true);
        out().blackout.set(false);
    }
    std::vector<ArtDmx> frames(std::size_t at_least = 0) { return receiver.receive(at_least); }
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
        out().armed.set(c.armed);
        out().blackout.set(c.blackout);
        EXPECT_EQ(out().allowed(), c.lit);
        const DmxFrame frame = out().build_values();
        EXPECT_EQ(frame[0] != 0, c.lit) << c.armed << c.blackout;  // fixture 1's master 70
    }
}

TEST_F(OutputEngineTest, GrandMasterScalesEveryMasterInRealNumbers) {
    arm_directly();
    out().set_grand(128);
    struct Case {
        int master, want;
    };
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
    fixture(1).enabled.set(false);
    const DmxFrame frame = out().build_values();
    for (int slot = 16; slot < 32; ++slot) EXPECT_EQ(frame[slot], slot == 16 + 6 ? 255 : 0) << slot;
}

TEST_F(OutputEngineTest, OverlappingFixturesLetTheHigherIndexWin) {
    arm_directly();
    fixture(0).set("x_pos", 11);
    fixture(0).set("y_pos", 99);
    fixture(1).set("x_pos", 22);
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
    out().send_once();
    auto got = frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].universe, 7);
    EXPECT_TRUE(all_zero(got[0]));
    EXPECT_EQ(app->status.get(), "Sent universe 7 — BLACKOUT/BLOCKED");
    EXPECT_EQ(out().packet_count, 1);
    EXPECT_EQ(out().last_send_text(), "0 ms ago");

    arm_directly();
    scheduler.advance_ms(40);
    out().target_ip.set("  127.0.0.1 ");
    out().send_once();
    got = frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[0], 70);
    EXPECT_EQ(app->status.get(), "Sent universe 7 — LIVE");
    EXPECT_EQ(out().packet_count, 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(OutputEngineTest, FailedSendsAreCountedKeptAndShownOnlyWhenNotSilent) {
    int count = 0;
    for (const char* target : {"", "300.1.1.1", "not-an-ip"}) {
        out().target_ip.set(target);
        out().send_once(true);
        EXPECT_EQ(out().send_error_count, ++count);
        EXPECT_FALSE(out().last_send_error.empty()) << target;
        EXPECT_EQ(app->status.get(), "Send failed.");
    }
    EXPECT_TRUE(dialogs.shown.empty());
    out().send_once(false);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Art-Net send failed");
    EXPECT_EQ(dialogs.shown[0].text, out().last_send_error);
    EXPECT_EQ(out().packet_count, 0);
    EXPECT_EQ(out().last_send_text(), "never");

    out().target_ip.set("127.0.0.1");
    out().send_once(true);
    EXPECT_EQ(out().last_send_error, "");
}

TEST_F(OutputEngineTest, BlackoutBurstIsFiveZeroFrames25MsApartAndNotCounted) {
    arm_directly();
    out().blackout_frames();
    const auto got = frames(5);
    ASSERT_EQ(got.size(), 5u);
    for (const ArtDmx& frame : got) EXPECT_TRUE(all_zero(frame));
    EXPECT_EQ(scheduler.pauses, (std::vector<double>{25, 25, 25, 25, 25}));
    EXPECT_EQ(out().packet_count, 0);
    EXPECT_EQ(out().last_send_text(), "never");

    out().target_ip.set("not-an-ip");
    EXPECT_THROW(out().blackout_frames(), ArtNetError);
}

TEST_F(OutputEngineTest, StopWhileStoppedStillSendsABurst) {
    out().stop_output();
    EXPECT_EQ(frames(5).size(), 5u);
    EXPECT_EQ(app->status.get(), "Output loop stopped.");
    EXPECT_FALSE(out().running);
}

TEST_F(OutputEngineTest, StartAndStopDriveTheLoopAndTheIndicators) {
    EXPECT_EQ(out().connect_style.get(), "ConnectReady.TButton");
    out().start_output();
    out().start_output();  // a second start changes nothing
    EXPECT_EQ(app->status.get(), "Live output loop running.");
    EXPECT_EQ(out().send_indicator.get(), "BLACKOUT");
    EXPECT_EQ(out().send_indicator_style.get(), "SendBlackout.TLabel");
    EXPECT_EQ(out().connect_style.get(), "ConnectActive.TButton");
    EXPECT_EQ(out().disconnect_style.get(), "DisconnectReady.TButton");
    scheduler.advance_ms(0);
    EXPECT_EQ(frames(1).size(), 1u);  // the first tick runs at once
    scheduler.advance_ms(1001);
    EXPECT_EQ(frames(30).size(), 30u);

    out().toggle_arm();
    EXPECT_EQ(out().send_indicator.get(), "SENDING LIVE");
    EXPECT_EQ(out().send_indicator_style.get(), "SendLive.TLabel");
    frames();

    out().stop_output();
    EXPECT_EQ(frames(5).size(), 5u);
    EXPECT_EQ(out().send_indicator.get(), "NOT SENDING");
    EXPECT_EQ(out().send_indicator_style.get(), "SendStopped.TLabel");
    EXPECT_EQ(out().disconnect_style.get(), "DisconnectIdle.TButton");
    scheduler.advance_ms(1000);
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(out().output_after_id, 0u);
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
        const long long before = out().packet_count;
        scheduler.advance_ms(10000.5);
        EXPECT_EQ(out().packet_count - before, c.per_10s) << c.fps;
        const double rate = std::clamp(c.fps, 1, 60);
        EXPECT_NEAR(out().output_effective_fps, rate, 0.01) << c.fps;
        EXPECT_LT(out().output_tick_jitter_ms, 1e-6) << c.fps;
        out().stop_output();
        frames();
    }
}

TEST_F(OutputEngineTest, TheFirstTickAfterARestartMeasuresThePause) {
    out().start_output();
    scheduler.advance_ms(100);
    out().stop_output();
    scheduler.advance_ms(900);
    out().start_output();
    scheduler.advance_ms(0);
    EXPECT_NEAR(out().output_effective_fps, 1000.0 / (1000.0 + 125 - 100), 0.05);
}

TEST_F(OutputEngineTest, FallingBehindSkipsAheadInsteadOfBursting) {
    out().start_output();
    scheduler.advance_ms(1001);
    ASSERT_EQ(frames(31).size(), 31u);
    // A blocking burst holds the loop for 125 ms: about four ticks are missed.
    out().blackout_frames();
    ASSERT_EQ(frames(5).size(), 5u);
    scheduler.advance_ms(0);
    EXPECT_EQ(frames(1).size(), 1u);  // one late tick, no catch-up
    scheduler.advance_ms(33);
    EXPECT_TRUE(frames().empty());
    scheduler.advance_ms(1);
    EXPECT_EQ(frames(1).size(), 1u);
}

TEST_F(OutputEngineTest, SendFailuresNeverStopTheLoop) {
    out().target_ip.set("not-an-ip");
    out().start_output();
    scheduler.advance_ms(1001);
    EXPECT_TRUE(out().running);
    EXPECT_EQ(out().send_error_count, 31);
    EXPECT_EQ(app->status.get(), "Send failed.");
    out().target_ip.set("127.0.0.1");
    scheduler.advance_ms(100);
    EXPECT_EQ(frames(3).size(), 3u);
}

TEST_F(OutputEngineTest, ArmingWhileRunningRampsTheMasterIn) {
    out().grand.set(200);
    out().start_output();
    scheduler.advance_ms(0);
    frames(1);
    out().toggle_arm();
    EXPECT_EQ(app->status.get(), "ARMED — output allowed (safe master ramp-in).");
    EXPECT_EQ(out().grand.get(), 0);
    auto got = frames(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data[0], 0);  // lit, but master 0
    EXPECT_EQ(got[0].data[6], 170);
    scheduler.advance_ms(249);
    EXPECT_EQ(out().grand.get(), 0);
    frames();
    scheduler.advance_ms(1);
    EXPECT_EQ(out().grand.get(), 200);
    got = frames(1);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().data[0], 70 * 200 / 255);
    EXPECT_EQ(out().arm_pending_restore_value, 200);
    EXPECT_EQ(out().arm_text.get(), "LASER ARMED\nOutput enabled");
}

TEST_F(OutputEngineTest, DisarmDuringTheRampKeepsTheMasterForTheNextArming) {
    out().grand.set(200);
    out().start_output();
    out().toggle_arm();
    scheduler.advance_ms(100);
    out().toggle_arm();  // disarm
    EXPECT_EQ(app->status.get(), "DISARMED — blackout sent.");
    EXPECT_EQ(out().arm_text.get(), "LASER DISARMED\nOutput disabled");
    scheduler.advance_ms(500);
    EXPECT_EQ(out().grand.get(), 0);
    out().toggle_arm();
    EXPECT_EQ(out().grand.get(), 0);
    scheduler.advance_ms(250);
    EXPECT_EQ(out().grand.get(), 200);
}

TEST_F(OutputEngineTest, ArmingWhileStoppedLeavesTheMaster) {
    out().grand.set(200);
    out().toggle_arm();
    EXPECT_EQ(app->status.get(), "ARMED — output allowed.");
    EXPECT_EQ(out().grand.get(), 200);
    EXPECT_FALSE(out().blackout.get());
    EXPECT_TRUE(frames().empty());
    scheduler.advance_ms(1000);
    EXPECT_EQ(out().grand.get(), 200);
}

TEST_F(OutputEngineTest, DisarmSetsBlackoutAndSendsABurstEvenWhenItFails) {
    out().toggle_arm();
    out().toggle_arm();
    EXPECT_TRUE(out().blackout.get());
    EXPECT_EQ(frames(5).size(), 5u);
    out().toggle_arm();
    out().target_ip.set("not-an-ip");
    out().toggle_arm();
    EXPECT_FALSE(out().armed.get());
    EXPECT_TRUE(out().blackout.get());
    EXPECT_EQ(out().arm_text.get(), "LASER DISARMED\nOutput disabled");
    EXPECT_EQ(app->status.get(), "DISARMED — blackout send failed.");
    EXPECT_EQ(out().send_error_count, 1);
}

TEST_F(OutputEngineTest, PanicDisarmsZeroesUnlockedChannelsAndKeepsTheLoopRunning) {
    out().start_output();
    out().toggle_arm();
    scheduler.advance_ms(300);
    fixture(0).lock_x.set(true);
    out().panic();
    EXPECT_FALSE(out().armed.get());
    EXPECT_TRUE(out().blackout.get());
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
    EXPECT_EQ(out().send_indicator.get(), "BLACKOUT");
    EXPECT_EQ(fixture(0).get("x_pos"), 127);
    EXPECT_EQ(fixture(0).get("master"), 0);
    EXPECT_EQ(fixture(2).get("size"), 0);
    frames();
    scheduler.advance_ms(100);
    const auto got = frames(3);
    ASSERT_GE(got.size(), 3u);
    for (const ArtDmx& frame : got) EXPECT_TRUE(all_zero(frame));
    EXPECT_TRUE(out().running);

    out().target_ip.set("not-an-ip");
    out().panic();
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
}

TEST_F(OutputEngineTest, GrandMasterAndItsWheel) {
    out().set_grand(300);
    EXPECT_EQ(out().grand.get(), 255);
    out().set_grand("12.8");
    EXPECT_EQ(out().grand.get(), 12);
    EXPECT_TRUE(frames().empty());  // not running: no live send

    struct Case {
        int step, delta;
        bool shift;
        int want;
    };
    for (const Case& c : {Case{1, 120, false, 101}, Case{1, -120, false, 99}, Case{5, 120, true, 110},
                          Case{0, 120, false, 101}, Case{50, -1, true, 60}, Case{3, 0, false, 100}}) {
        out().set_grand(100);
        app->profile.mouse_wheel_step.set(c.step);
        out()._master_wheel(c.delta, c.shift);
        EXPECT_EQ(out().grand.get(), c.want) << c.step << " " << c.delta;
    }

    out().start_output();
    scheduler.advance_ms(0);
    frames(1);
    out().set_grand(40);
    EXPECT_EQ(frames(1).size(), 1u);
    out().live_var.set(false);
    out().set_grand(41);
    EXPECT_TRUE(frames().empty());
}

}  // namespace
}  // namespace orvane
