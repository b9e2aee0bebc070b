// Recalls fired back to back while the frame stream runs on its own thread at its fastest
// rate: every frame that arrives at a loopback receiver carries one cue whole. No timing
// is asserted; the test waits for frames to arrive. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "support/fake_scheduler.h"
#include "support/fresh_home.h"
#include "support/scripted_dialogs.h"

namespace orvane {
namespace {

using testing::ArtNetReceiver;
using testing::FakeScheduler;

class AtomicRecallWireTest : protected testing::FreshHome, public ::testing::Test {
protected:
    AtomicRecallWireTest() {
        app->output.target_ip.set("127.0.0.1");
        app->output.sender.port = receiver.port();
    }
    ~AtomicRecallWireTest() override { app->output.close_stream(); }

    // A full-state cue whose every fixture differs from the other cue's.
    DmxFrame capture(const std::string& name, int base) {
        for (FixtureModel& fixture : app->fixtures) {
            const int k = base + fixture.index * 11;
            for (const char* key : {"master", "x_pos", "y_pos", "size", "rot_center"}) fixture.set(key, 10 + k);
            fixture.set("color", 1 + k % 40);
        }
        app->cues.store_cue(name, app->cues.cue_from_current_state(name, app->fixtures[0]));
        return app->output.build_values();
    }

    FakeScheduler scheduler{true};  // the stream keeps real time on its own thread
    testing::ScriptedDialogs dialogs;
    ArtNetReceiver receiver;
    std::unique_ptr<App> app = std::make_unique<App>(scheduler, dialogs);
};

TEST_F(AtomicRecallWireTest, NoFrameOnTheWireCarriesAHalfAppliedCue) {
    app->output.fps.set(60);
    app->output.toggle_arm();  // before the start: no master ramp
    const DmxFrame a = capture("A", 0);
    const DmxFrame b = capture("B", 100);
    ASSERT_NE(a, b);
    app->output.start_output();
    const std::string names[] = {"A", "B"};
    std::size_t checked = 0;
    long long recalls = 0;
    // Recalls run without pause for a second and a half, so of the stream's ninety
    // deadlines most fall inside one. Each recall sends its own frame too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        for (int i = 0; i < 50; ++i, ++recalls) {
            app->cue_grid.fire_cue(names[recalls % 2], recalls % 3 == 0);
        }
        scheduler.run_posted();
        for (const auto& frame : receiver.receive()) {
            ASSERT_EQ(frame.data.size(), a.size());
            const bool whole_a = std::equal(a.begin(), a.end(), frame.data.begin());
            const bool whole_b = std::equal(b.begin(), b.end(), frame.data.begin());
            // Before the first recall the stream carries the last capture's state, which is B.
            ASSERT_TRUE(whole_a || whole_b) << "frame " << checked << " after " << recalls << " recalls";
            ++checked;
        }
    }
    EXPECT_GT(checked, 90u);
}

}  // namespace
}  // namespace orvane
