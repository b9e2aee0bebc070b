// The frame streamer on its own thread, in real time: what it sends and in which order,
// while the test thread publishes and queues as the interface thread does. No timing is
// asserted; every wait is for frames to arrive. Run under ThreadSanitizer too.
#include "core/frame_streamer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_rig.h"
#include "support/artnet_receiver.h"
#include "support/fake_scheduler.h"

namespace orvane {
namespace {

using testing::ArtDmx;
using testing::ArtNetReceiver;
using testing::FakeScheduler;

DmxFrame uniform(std::uint8_t value) {
    DmxFrame frame;
    frame.fill(value);
    return frame;
}

bool is_uniform(const ArtDmx& frame, std::uint8_t value) {
    return frame.data.size() == DMX_SLOTS &&
           std::all_of(frame.data.begin(), frame.data.end(), [value](std::uint8_t v) { return v == value; });
}

class FrameStreamerThreadTest : public ::testing::Test {
protected:
    FrameStreamerThreadTest() { streamer.sender.port = receiver.port(); }
    StreamTarget here{"127.0.0.1", 3};
    FakeScheduler scheduler{true};  // posted outcomes only; the stream keeps real time
    ArtNetReceiver receiver;
    FrameStreamer streamer{scheduler};
};

TEST_F(FrameStreamerThreadTest, SendsAndBurstsGoOutInCallOrderAndReportBack) {
    std::vector<std::string> outcomes;
    const auto note = [&](const std::string& error) { outcomes.push_back(error.empty() ? "sent" : error); };
    streamer.send(uniform(10), here, note);
    streamer.burst(here, 3, 1.0, note);
    streamer.send(uniform(20), here, note);
    streamer.send(uniform(30), StreamTarget{"not-an-ip", 3}, note);
    const auto got = receiver.receive(5);
    ASSERT_EQ(got.size(), 5u);
    const std::uint8_t want[] = {10, 0, 0, 0, 20};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(is_uniform(got[i], want[i])) << i;
        EXPECT_EQ(got[i].sequence, static_cast<int>(i) + 1);
        EXPECT_EQ(got[i].universe, 3);
    }
    streamer.finish();
    scheduler.run_posted();
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0], "sent");
    EXPECT_EQ(outcomes[1], "sent");
    EXPECT_EQ(outcomes[2], "sent");
    EXPECT_NE(outcomes[3].find("address"), std::string::npos) << outcomes[3];
    EXPECT_EQ(streamer.packet_count(), 2);  // bursts are not counted
    EXPECT_EQ(streamer.send_error_count(), 1);
    EXPECT_EQ(streamer.last_send_error(), outcomes[3]);
}

TEST_F(FrameStreamerThreadTest, DeadlinesCarryWholePublishedFramesWhilePublishingRaces) {
    streamer.set_target(here);
    streamer.set_rate(60);
    streamer.publish(uniform(1));
    streamer.start();
    // Every value published from this thread while the stream reads; sends in between.
    for (int round = 0; round < 20; ++round) {
        for (int v = 1; v < 250; ++v) streamer.publish(uniform(static_cast<std::uint8_t>(v)));
        streamer.send(uniform(250), here);
        receiver.receive(1);  // lets at least one frame out per round
    }
    streamer.stop();
    streamer.burst(here, 1, 0.0);
    streamer.finish();
    const auto got = receiver.receive();
    for (const ArtDmx& frame : got) {
        const std::uint8_t first = frame.data.empty() ? 0 : frame.data[0];
        EXPECT_TRUE(is_uniform(frame, first)) << "a torn frame";
    }
    EXPECT_EQ(streamer.send_error_count(), 0);
}

TEST(OutputEngineThreadTest, PanicsZeroFramesPrecedeTheNextLitFrameAndCloseJoins) {
    testing::CoreRig app(true);
    OutputEngine& out = app.output;
    out.fps.set(60);
    out.arm_ramp_ms.set(0);  // the master held at 0 for a moment, then in one step
    out.toggle_arm();
    out.start_output();
    // Lit frames flow from the stream's thread.
    bool lit = false;
    while (!lit) {
        for (const ArtDmx& frame : app.receiver.receive(1)) lit = lit || frame.data[0] != 0;
    }
    out.panic();
    out.toggle_arm();
    app.fixtures[0].set("master", 200);
    app.scheduler.advance_ms(300);  // the master's ramp-in is over
    // Zeros first, five of them in a row, then light again.
    std::vector<ArtDmx> got;
    int zeros_in_a_row = 0;
    bool lit_after = false;
    while (!lit_after) {
        for (ArtDmx& frame : app.receiver.receive(1)) {
            const bool zero = std::all_of(frame.data.begin(), frame.data.end(), [](std::uint8_t v) { return v == 0; });
            if (zero) {
                ++zeros_in_a_row;
            } else if (frame.data[0] == 0) {
                continue;  // the ramp-in's frames: master 0, no light
            } else if (zeros_in_a_row > 0) {
                EXPECT_GE(zeros_in_a_row, 5);
                EXPECT_EQ(frame.data[0], 200);
                lit_after = true;
            }
        }
    }
    out.stop_output();
    out.blackout_frames();
    out.close_stream();  // the ten zero frames are out when it returns
    const auto last = app.receiver.receive();
    ASSERT_GE(last.size(), 10u);
    for (std::size_t i = last.size() - 10; i < last.size(); ++i) EXPECT_TRUE(is_uniform(last[i], 0)) << i;
    app.scheduler.run_posted();
}

bool all_zero(const ArtDmx& frame) {
    return is_uniform(frame, 0);
}

// The test thread is the interface thread: while it only waits for frames it answers
// nothing, as a blocked interface would.
TEST(OutputEngineThreadTest, ABlockedInterfaceGoesDarkUntilItAnswersAndTheOperatorArms) {
    testing::CoreRig app(true);
    OutputEngine& out = app.output;
    constexpr int FPS = 50, LIMIT_MS = 400;
    out.fps.set(FPS);
    out.freeze_limit_ms.set(LIMIT_MS);
    out.toggle_arm();
    out.start_output();
    const auto wait_for_light = [&] {
        bool lit = false;
        while (!lit) {
            out.streamer.heartbeat();
            for (const ArtDmx& frame : app.receiver.receive(1)) lit = lit || frame.data[0] != 0;
        }
    };
    wait_for_light();

    app.receiver.receive();
    out.streamer.heartbeat();  // the last answer before the block
    int lit_after_last_answer = 0;
    bool dark = false;
    while (!dark) {
        for (const ArtDmx& frame : app.receiver.receive(1)) {
            if (all_zero(frame)) dark = true;
            if (!dark) ++lit_after_last_answer;
        }
    }
    // Within the limit plus one frame (and the frames already on their way).
    EXPECT_LE(lit_after_last_answer, LIMIT_MS * FPS / 1000 + 3);
    RecordProperty("lit_frames_after_last_answer", lit_after_last_answer);
    EXPECT_TRUE(out.streamer.frozen());
    EXPECT_EQ(out.streamer.freeze_count(), 1);
    for (int i = 0; i < 10; ++i) {
        for (const ArtDmx& frame : app.receiver.receive(1)) EXPECT_TRUE(all_zero(frame));
    }

    // The interface answers again: still dark, disarmed, and it says why.
    out.send_once(true);  // a lit frame asked for before the news arrived goes out dark
    app.scheduler.run_posted();
    EXPECT_FALSE(out.armed().get());
    EXPECT_EQ(app.status.get(), "FROZEN — output held dark and disarmed. Arm again to send.");
    EXPECT_NE(out.freeze_note().get().find("stopped answering"), std::string::npos);
    for (int i = 0; i < 10; ++i) {
        out.streamer.heartbeat();
        for (const ArtDmx& frame : app.receiver.receive(1)) EXPECT_TRUE(all_zero(frame));
    }

    // The operator arms: light again once the master has ramped in.
    out.toggle_arm();
    EXPECT_FALSE(out.streamer.frozen());
    app.scheduler.advance_ms(1100);
    wait_for_light();
    out.stop_output();
    out.close_stream();
    app.scheduler.run_posted();
}

}  // namespace
}  // namespace orvane
