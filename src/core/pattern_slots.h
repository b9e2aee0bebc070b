#pragma once
// How the pattern groups divide into slots: which groups an operator picks from, how
// many pattern numbers each slot spans, and which numbers a slot covers.
#include <string>
#include <vector>

#include "core/channel_tables.h"

namespace orvane {

struct SlotPlan {
    int step;   // pattern numbers per slot
    int count;  // slots in the group
};

// By style (the group value over 25): hand drawn (225-249) one slot of everything, ILDA
// animation 1 and 2 slots of 5, edge and punch slots of 6, the rest slots of 4, 250-255
// included. The one table for the picker's tiles and the words shown for a graphic value.
SlotPlan slot_plan_for_group(int group);

struct PatternGroup {
    std::string name;
    int lo;
    int hi;
    SlotPlan plan;
};

// The group ranges of the group channel, without the reserved ones and the ILDA
// animations 3 and 4, which hold nothing to pick.
std::vector<PatternGroup> picker_group_ranges(std::span<const ValueRange> ranges = GROUP_RANGES);

// The first pattern number of a slot, and the last one it covers.
int slot_graphic(int slot, int step);
int slot_last_graphic(int slot, int step);

// What MIDI learning binds a tile to.
std::string pattern_target(int lo, int graphic);

}  // namespace orvane
