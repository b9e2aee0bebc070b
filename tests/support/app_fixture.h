#pragma once
// An App on virtual time with scripted dialogs, for engine tests.
#include <gtest/gtest.h>

#include <memory>

#include "console/app.h"
#include "support/fake_scheduler.h"
#include "support/fresh_home.h"
#include "support/scripted_dialogs.h"

namespace orvane::testing {

class AppTest : protected FreshHome, public ::testing::Test {
protected:
    // Every frame a test causes goes to loopback, never to the default broadcast target.
    std::unique_ptr<App> make_app() {
        auto made = std::make_unique<App>(scheduler, dialogs);
        made->output.target_ip.set("127.0.0.1");
        return made;
    }

    FakeScheduler scheduler;
    ScriptedDialogs dialogs;
    std::unique_ptr<App> app = make_app();
    FixtureModel& fixture(int i) { return app->fixtures[static_cast<std::size_t>(i)]; }
};

}  // namespace orvane::testing
