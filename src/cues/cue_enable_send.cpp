#include "cues/cue_enable_send.h"

#include "core/app.h"

namespace orvane {

void cue_enable_send(App& app, const std::string& message) {
    OutputEngine& output = app.output;
    if (!output.armed.get()) {
        app.status.set(message + " Arm output to send live.");
        return;
    }
    if (!output.running) {
        app.status.set(message + " Connect output to transmit.");
        return;
    }
    output.blackout.set(false);
    output.send_once(true);
    app.status.set(message);
}

void zero_motion(App& app) {
    for (FixtureModel& fixture : app.fixtures) fixture.zero_motion(false);
    cue_enable_send(app, "Zero motion loaded.");
}

}  // namespace orvane
