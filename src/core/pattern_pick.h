#pragma once
// A pattern picked for several fixtures at once: each takes the group and, when given,
// the pattern number, and one frame carries them all when the output is live.
#include <optional>
#include <span>

#include "core/fixture_model.h"
#include "core/output_engine.h"

namespace orvane {

struct PatternPick {
    int group = 0;
    std::optional<int> graphic;  // absent: the fixtures keep their pattern numbers
};

// members: 0-based fixture indices, in the order they are written.
void apply_pattern_pick(Fixtures& fixtures, OutputEngine& output, std::span<const int> members,
                        const PatternPick& pick);

}  // namespace orvane
