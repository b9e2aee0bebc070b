#pragma once
// The floor of the engine on its own, on virtual time: the four fixtures, the profile and
// the output, wired the way the composition root wires them for a live send and a new
// profile, with a loopback receiver for the frames.
#include <gtest/gtest.h>

#include <string>

#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "core/views.h"
#include "support/artnet_receiver.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

namespace orvane::testing {

struct CoreRig {
    // threaded_stream: the frame stream runs on its own thread in real time (thread tests).
    explicit CoreRig(bool threaded_stream = false) : scheduler(threaded_stream) {
        for (FixtureModel& fixture : fixtures) {
            fixture.channel_changed.connect([this](const ChannelChange& change) {
                if (change.footprint) profile.update_patch();
                if (change.send) output.send_live();
            });
        }
        profile.mode_loaded.connect([this] { output.disarm_for_new_profile(); });
        profile.output_changed.connect([this] { output.send_live(); });
        for (FixtureModel& fixture : fixtures) fixture.rebuild_vars(profile.current_map());
        // Every frame a test causes goes to loopback, never to the default broadcast target.
        output.target_ip.set("127.0.0.1");
        output.sender.port = receiver.port();
    }

    FakeScheduler scheduler;
    ScriptedDialogs dialogs;
    Observable<std::string> status;
    ViewsSlot views;
    ProfileGates profile{fixtures, scheduler, views, status};
    Fixtures fixtures{FixtureModel(0, *profile.start_vars[0], status), FixtureModel(1, *profile.start_vars[1], status),
                      FixtureModel(2, *profile.start_vars[2], status), FixtureModel(3, *profile.start_vars[3], status)};
    OutputEngine output{scheduler, dialogs, status, fixtures, profile};
    ArtNetReceiver receiver;
};

class CoreTest : public ::testing::Test {
protected:
    std::unique_ptr<CoreRig> app = std::make_unique<CoreRig>();
    FakeScheduler& scheduler = app->scheduler;
    ScriptedDialogs& dialogs = app->dialogs;
    ArtNetReceiver& receiver = app->receiver;
    FixtureModel& fixture(int i) { return app->fixtures[static_cast<std::size_t>(i)]; }
};

}  // namespace orvane::testing
