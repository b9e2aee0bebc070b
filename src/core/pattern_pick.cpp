#include "core/pattern_pick.h"

namespace orvane {

void apply_pattern_pick(Fixtures& fixtures, OutputEngine& output, std::span<const int> members,
                        const PatternPick& pick) {
    // Every selected fixture goes out in the same frame, never one before the others.
    const OutputEngine::FrameHold hold(output);
    for (int index : members) {
        if (index < 0 || index >= FIXTURE_COUNT) continue;
        FixtureModel& fixture = fixtures[static_cast<std::size_t>(index)];
        fixture.set("group", pick.group, false);
        if (pick.graphic) fixture.set("graphic", *pick.graphic, false);
    }
    // Also when nothing changed: the operator asked for this look now.
    output.send_live();
}

}  // namespace orvane
