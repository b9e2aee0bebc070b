#pragma once
// What one control's channel carries on the wire against what the control is set to,
// and the engine's reason when the two differ, so a control can say what holds its light.
#include <string>
#include <string_view>

#include "core/fixture_model.h"
#include "core/frame_streamer.h"

namespace orvane {

class OutputEngine;
class ProfileGates;

struct ChannelHold {
    int sent = 0;        // the slot's value, the size turned back as the control shows it
    bool below = false;  // the wire carries less than the control is set to
    std::string reason;  // empty: the wire carries the control's value
};

// Why no light leaves the console at all ("panic", "disarmed", "blackout"); empty while
// frames may carry light.
std::string output_dark_reason(const OutputEngine& output);

// wire is the frame the engine sends now (OutputEngine::build_values()). Disarmed or in
// blackout without a panic no channel is named: the whole rig is dark and says so.
ChannelHold channel_hold(const OutputEngine& output, const ProfileGates& gates, const FixtureModel& fixture,
                         std::string_view key, const DmxFrame& wire);

}  // namespace orvane
