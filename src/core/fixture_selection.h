#pragma once
// Which fixtures a pick acts on, as a lighting console selects them: the fixture of the
// Live Control tab until the operator builds a set of their own (one fixture, several,
// or all), and that fixture again when they go back to following the tab.
#include <bitset>
#include <string>
#include <vector>

#include "core/constants.h"

namespace orvane {

class FixtureSelection {
public:
    bool follows_current() const { return follows_current_; }
    // The fixtures, in index order (0-based); current is the Live Control tab's fixture.
    std::vector<int> members(int current) const;
    bool contains(int fixture, int current) const;

    void follow_current();
    // Adds or removes one fixture. Leaving the following starts from the current
    // fixture; the last fixture of a set stays, so a pick always has somewhere to go.
    void toggle(int fixture, int current);
    void select_all();

    // "Fixture 2 (Live Control tab)", "Fixture 3", "Fixtures 1 + 3", "All fixtures".
    std::string describe(int current) const;

private:
    std::bitset<FIXTURE_COUNT> chosen_;
    bool follows_current_ = true;
};

}  // namespace orvane
