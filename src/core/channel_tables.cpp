/*
 * Answers lookups in the constant channel tables, by key for ranges and channel entries and by
 * distance for colours, scanning front to back so that the first match wins.
 */
#include "core/channel_tables.h"

#include <algorithm>
#include <cstdlib>

namespace orvane {

std::span<const NamedRange> range_presets(std::string_view key) {
    if (key == "color") return COLOR_RANGE_PRESETS;
    if (key == "color_flow") return COLOR_FLOW_RANGE_PRESETS;
    if (key == "effect") return EFFECT_RANGE_PRESETS;
    if (key == "gradient") return GRADIENT_RANGE_PRESETS;
    if (key == "group") return GROUP_RANGE_PRESETS;
    return {};
}

bool key_in(std::span<const std::string_view> set, std::string_view key) {
    return std::find(set.begin(), set.end(), key) != set.end();
}

const ChannelEntry* find_channel(ChannelMap map, std::string_view key) {
    for (const ChannelEntry& entry : map) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

const NamedColor& nearest_color_preset(int value) {
    const NamedColor* best = &COLOR_PRESETS[0];
    for (const NamedColor& preset : COLOR_PRESETS) {
        // The strict comparison keeps the earlier preset on a tie: 34 lies 2 from both Green (32)
        // and Auto Color Change (36), and Green is returned.
        if (std::abs(preset.value - value) < std::abs(best->value - value)) best = &preset;
    }
    return *best;
}

}  // namespace orvane
