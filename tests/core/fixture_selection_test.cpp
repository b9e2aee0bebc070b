/*
 * Checks which fixtures a FixtureSelection covers and how it names them. Until a set is built it
 * follows the current fixture, whose index the caller passes with each query; toggle and
 * select_all build a set that stays when that index moves, and follow_current drops it again.
 * Indices count from 0, the texts from 1.
 */
#include "core/fixture_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orvane {
namespace {

TEST(FixtureSelection, FollowsTheCurrentFixtureUntilASetIsBuilt) {
    FixtureSelection selection;
    EXPECT_TRUE(selection.follows_current());
    EXPECT_EQ(selection.members(2), (std::vector<int>{2}));
    EXPECT_EQ(selection.describe(2), "Fixture 3 (Live Control tab)");
    EXPECT_EQ(selection.members(7), (std::vector<int>{0})) << "an index out of range falls back to the first";
}

TEST(FixtureSelection, StepsGiveTheSetAndItsName) {
    using Step = std::function<void(FixtureSelection&)>;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // The tab at the time of the query, which may differ from the one given to toggle while
        // the set was built.
        int current;
        std::vector<int> members;
        const char* text;
    };
    // While the selection still follows, current is the member the new set starts from: toggle(2,
    // 0) gives {0, 2}, and toggle(1, 1) pins {1} instead of removing it.
    const auto toggle = [](int fixture, int current) {
        return Step([=](FixtureSelection& s) { s.toggle(fixture, current); });
    };
    const Step all = [](FixtureSelection& s) { s.select_all(); };
    const Step follow = [](FixtureSelection& s) { s.follow_current(); };
    const Case cases[] = {
        {"adding to the followed fixture", {toggle(2, 0)}, 0, {0, 2}, "Fixtures 1 + 3"},
        {"the set stays when the tab moves", {toggle(2, 0)}, 3, {0, 2}, "Fixtures 1 + 3"},
        {"pinning the followed fixture", {toggle(1, 1)}, 3, {1}, "Fixture 2"},
        {"removing one of two", {toggle(2, 0), toggle(0, 0)}, 0, {2}, "Fixture 3"},
        {"the last one stays", {toggle(2, 0), toggle(0, 0), toggle(2, 0)}, 0, {2}, "Fixture 3"},
        {"all four", {all}, 1, {0, 1, 2, 3}, "All fixtures"},
        {"all but one", {all, toggle(1, 0)}, 0, {0, 2, 3}, "Fixtures 1 + 3 + 4"},
        {"back to the tab", {all, follow}, 3, {3}, "Fixture 4 (Live Control tab)"},
        {"no such fixture", {toggle(4, 0), toggle(-1, 0)}, 1, {1}, "Fixture 2 (Live Control tab)"},
    };
    for (const Case& c : cases) {
        FixtureSelection selection;
        for (const Step& step : c.steps) step(selection);
        EXPECT_EQ(selection.members(c.current), c.members) << c.what;
        EXPECT_EQ(selection.describe(c.current), c.text) << c.what;
        for (int f = 0; f < 4; ++f) {
            const bool in = std::find(c.members.begin(), c.members.end(), f) != c.members.end();
            EXPECT_EQ(selection.contains(f, c.current), in) << c.what << " fixture " << f;
        }
    }
}

}  // namespace
}  // namespace orvane
