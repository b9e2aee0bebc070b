/*
 * Ends a look or cue by sending the output state, or by naming the step still needed, arming
 * before connecting.
 */
#include "cues/cue_enable_send.h"

namespace orvane {

void cue_enable_send(OutputEngine& output, Observable<std::string>& status, const std::string& message) {
    if (output.send_now_if_live()) {
        status.set(message);
    } else if (!output.armed().get()) {
        status.set(message + " Arm output to send live.");
    } else {
        status.set(message + " Connect output to transmit.");
    }
}

// The fixtures change without sending; the hold spans them and the single send at the end.
void zero_motion(Fixtures& fixtures, OutputEngine& output, Observable<std::string>& status) {
    const OutputEngine::FrameHold hold(output);
    for (FixtureModel& fixture : fixtures) fixture.zero_motion(false);
    cue_enable_send(output, status, "Zero motion loaded.");
}

}  // namespace orvane
