// One console session over a home folder the calling script prepared: start, a capture
// into the cue library, a save of the main configuration, close. Every frame goes to
// loopback. Run under a system-call trace, it shows which files the session changes.
#include <cstdio>
#include <exception>

#include "console/app.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

int main() {
    try {
        orvane::testing::FakeScheduler scheduler;
        orvane::testing::ScriptedDialogs dialogs;
        orvane::App app(scheduler, dialogs);
        app.output.target_ip.set("127.0.0.1");
        app.start();
        app.output.target_ip.set("127.0.0.1");
        app.cues.store_cue("Captured", orvane::Json::object());
        app.persistence.save_main_config(true);
        app.close();
        std::puts(app.status.get().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "files_probe: %s\n", e.what());
        return 1;
    }
}
