#pragma once
// Turning loose input into channel values, and channel values into words.
#include <span>
#include <string>
#include <string_view>

#include "core/channel_tables.h"
#include "core/json.h"

namespace orvane {

// Any JSON value (number, numeric text, bool) as a real, truncated toward zero and
// limited to low..high; what cannot be read as a finite number gives low.
int clamp(const Json& value, int low = 0, int high = 255);
int clamp(double value, int low = 0, int high = 255);
int clamp(int value, int low = 0, int high = 255);

// A DMX start address 1..512: whole numbers and whole-number text only; else 1.
int clamp_addr(const Json& value);

int percent(const Json& value);

// "{name} ({low}-{high})" of the first range holding the clamped value.
std::string mode_for_value(std::span<const ValueRange> ranges, int value);

// The slot of the pattern picker's plan for the group (core/pattern_slots.h) that holds
// the graphic value; the last slot holds every value beyond it.
int graphic_slot(int group, int graphic);

// The words for one channel value; group matters for the graphic slot. Empty when the
// key is not in map.
std::string mode_text(ChannelMap map, std::string_view key, int value, int group);

// The FIXED_COLORS entry nearest to value (ties go to the earlier entry).
const NamedColor& nearest_fixed_color(int value);

}  // namespace orvane
