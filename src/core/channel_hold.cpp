#include "core/channel_hold.h"

#include "core/output_engine.h"
#include "core/profile_gates.h"

namespace orvane {
namespace {

// Checked in the order the frame is built: the whole output first, then the gates, then
// the grand master; what is left is a higher fixture whose footprint covers the slot.
std::string reason_for(const OutputEngine& output, const ProfileGates& gates, const FixtureModel& fixture,
                       std::string_view key) {
    std::string dark = output_dark_reason(output);
    if (!dark.empty()) return dark;
    if (!fixture.enabled.get()) return "fixture disabled";
    std::string gate = gates.gate_reason(fixture.index, key);
    if (!gate.empty()) return gate;
    if (key == "master" && output.grand().get() < 255) return "grand master " + std::to_string(output.grand().get());
    return "another fixture's address";
}

}  // namespace

std::string output_dark_reason(const OutputEngine& output) {
    if (output.in_panic().get()) return "panic";
    if (!output.armed().get()) return "disarmed";
    if (output.blackout().get()) return "blackout";
    return "";
}

ChannelHold channel_hold(const OutputEngine& output, const ProfileGates& gates, const FixtureModel& fixture,
                         std::string_view key, const DmxFrame& wire) {
    ChannelHold hold;
    const ChannelEntry* entry = find_channel(fixture.map(), key);
    if (!entry) return hold;
    const int set = fixture.get(key);
    const int slot = fixture.start() - 1 + entry->offset;
    if (slot < 0 || slot >= DMX_SLOTS) {
        hold.below = set > 0;
        hold.reason = "beyond slot 512";
        return hold;
    }
    hold.sent = wire[static_cast<std::size_t>(slot)];
    if (key == "size") hold.sent = 255 - hold.sent;
    if (hold.sent == set) return hold;
    // Disarmed or in blackout every channel is dark, and the arm button says so; a control
    // names only what holds it while the rig could be lit, and a panic.
    if (!output.allowed() && !output.in_panic().get()) return hold;
    // A dark frame holds nothing below a control at 0, whatever the size's inversion
    // makes of the slot.
    if (!output.allowed() && set == 0) return hold;
    hold.below = hold.sent < set || !output.allowed();
    hold.reason = reason_for(output, gates, fixture, key);
    return hold;
}

}  // namespace orvane
