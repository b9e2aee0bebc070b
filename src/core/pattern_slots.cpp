/*
 * Splits the pattern numbers 0-255 of a group into equal slots and lists the groups an operator
 * may pick from. picker_group_ranges gives each kept range the plan of its low end; that plan's
 * step is what slot_graphic and slot_last_graphic need to turn a slot into its first and last
 * pattern number. Nothing here keeps state.
 */
#include "core/pattern_slots.h"

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

std::string trimmed_lower(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    std::string out(text.substr(first, last - first));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SlotPlan slot_plan_for_group(int group) {
    switch (std::clamp(group, 0, 255) / 25) {
        case 9:
            return {256, 1};
        case 5:
            return {5, 53};
        case 6:
            return {5, 8};
        case 2:
        case 3:
            return {6, 43};
        default:
            return {4, 64};
    }
}

std::vector<PatternGroup> picker_group_ranges(std::span<const ValueRange> ranges) {
    std::vector<PatternGroup> out;
    for (const ValueRange& range : ranges) {
        const std::string name = trimmed_lower(range.name);
        // Matched on the trimmed, lower-case name, so renaming a range in the table can bring it
        // back into the picker.
        if (name.find("reserved") != std::string::npos || name.find("ilda animation 3") != std::string::npos ||
            name.find("ilda animation 4") != std::string::npos) {
            continue;
        }
        out.push_back({std::string(range.name), range.low, range.high, slot_plan_for_group(range.low)});
    }
    return out;
}

int slot_graphic(int slot, int step) {
    return std::min(255, slot * step);
}

// Steps need not divide 256: slot 42 of step 6 starts at 252 and would end at 257, so it is capped
// at 255.
int slot_last_graphic(int slot, int step) {
    return std::min(255, slot_graphic(slot, step) + step - 1);
}

std::string pattern_target(int lo, int graphic) {
    return "pattern:current:" + std::to_string(lo) + ":" + std::to_string(graphic);
}

}  // namespace orvane
