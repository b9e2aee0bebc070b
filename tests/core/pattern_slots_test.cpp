#include "core/pattern_slots.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PatternSlots, PickableGroupsAndTheirSlotPlans) {
    struct Want {
        const char* name;
        int lo, hi, step, count;
    };
    const Want want[] = {{"Static group 1 basic", 0, 24, 4, 64}, {"Static group 2 basic", 25, 49, 4, 64},
                         {"Static group 3 edge", 50, 74, 6, 43}, {"Static group 4 punch", 75, 99, 6, 43},
                         {"ILDA animation 1", 125, 149, 5, 53},  {"ILDA animation 2", 150, 174, 5, 8},
                         {"Hand drawn / app", 225, 255, 256, 1}};
    const auto groups = picker_group_ranges();
    ASSERT_EQ(groups.size(), std::size(want));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].name, want[i].name);
        EXPECT_EQ(groups[i].lo, want[i].lo);
        EXPECT_EQ(groups[i].hi, want[i].hi);
        EXPECT_EQ(groups[i].plan.step, want[i].step) << want[i].name;
        EXPECT_EQ(groups[i].plan.count, want[i].count) << want[i].name;
    }
    const ValueRange odd[] = {{0, 9, "  RESERVED block "}, {10, 19, "ILDA Animation 3"}, {20, 29, "mine"}};
    ASSERT_EQ(picker_group_ranges(odd).size(), 1u);
    EXPECT_EQ(picker_group_ranges(odd)[0].name, "mine");
}

TEST(PatternSlots, SlotsCoverTheirNumbersUpTo255) {
    struct Case {
        int slot, step, first, last;
    };
    for (const Case& c : {Case{51, 5, 255, 255}, Case{52, 5, 255, 255}, Case{42, 6, 252, 255}, Case{63, 4, 252, 255},
                          Case{0, 256, 0, 255}, Case{7, 5, 35, 39}}) {
        EXPECT_EQ(slot_graphic(c.slot, c.step), c.first) << c.slot << "/" << c.step;
        EXPECT_EQ(slot_last_graphic(c.slot, c.step), c.last) << c.slot << "/" << c.step;
    }
    EXPECT_EQ(pattern_target(125, 255), "pattern:current:125:255");
}

}  // namespace
}  // namespace orvane
