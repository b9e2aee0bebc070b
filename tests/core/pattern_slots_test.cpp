#include "core/pattern_slots.h"

#include <gtest/gtest.h>

#include "core/value_functions.h"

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

// One plan per style, for every group value: the picker's tiles and the words shown for a
// graphic value (the slot and its range) must never disagree.
TEST(PatternSlots, EveryGroupValueHasItsStylesPlanAndEverySlotValueMapsBothWays) {
    // The documented rows, by group value: which slots each style's patterns fall into.
    struct Row {
        int lo, hi, step, count;
    };
    const Row rows[] = {{0, 49, 4, 64},   {50, 99, 6, 43},   {100, 124, 4, 64},  {125, 149, 5, 53},
                        {150, 174, 5, 8}, {175, 224, 4, 64}, {225, 249, 256, 1}, {250, 255, 4, 64}};
    const auto want_for = [&rows](int group) {
        for (const Row& row : rows)
            if (group >= row.lo && group <= row.hi) return SlotPlan{row.step, row.count};
        ADD_FAILURE() << "no documented row for group " << group;
        return SlotPlan{0, 0};
    };
    for (int group = 0; group <= 255; ++group) {
        const SlotPlan plan = slot_plan_for_group(group);
        const SlotPlan want = want_for(group);
        ASSERT_EQ(plan.step, want.step) << "group " << group;
        ASSERT_EQ(plan.count, want.count) << "group " << group;
        // A tile's pattern number reads back as a slot with that number (the last tiles of
        // ILDA animation 1 both stand at 255).
        for (int slot = 0; slot < plan.count; ++slot) {
            const int graphic = slot_graphic(slot, plan.step);
            ASSERT_EQ(slot_graphic(graphic_slot(group, graphic), plan.step), graphic) << group << "/" << slot;
        }
        for (int graphic = 0; graphic <= 255; ++graphic) {
            const int slot = graphic_slot(group, graphic);
            ASSERT_LE(slot_graphic(slot, plan.step), graphic) << group << "/" << graphic;
            // The last slot holds every value beyond it too (ILDA animation 2 ends at 39).
            if (slot < plan.count - 1) {
                ASSERT_GE(slot_last_graphic(slot, plan.step), graphic) << group << "/" << graphic;
            }
        }
    }
    // The picker's groups take their plans from the same table.
    for (const PatternGroup& group : picker_group_ranges()) {
        EXPECT_EQ(group.plan.step, slot_plan_for_group(group.lo).step) << group.name;
        EXPECT_EQ(group.plan.count, slot_plan_for_group(group.lo).count) << group.name;
    }
    EXPECT_EQ(slot_plan_for_group(300).step, 4);  // beyond the channel: its last style
    EXPECT_EQ(slot_plan_for_group(-5).step, 4);
}

}  // namespace
}  // namespace orvane
