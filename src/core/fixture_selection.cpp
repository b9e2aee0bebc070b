/*
 * Picks are held in one of two modes: following the fixture the caller passes as current, or an
 * explicit set of bits. contains() and describe() build on members(), which turns either mode into
 * a list of indexes.
 */
#include "core/fixture_selection.h"

namespace orvane {
namespace {

bool valid_fixture(int fixture) {
    return fixture >= 0 && fixture < FIXTURE_COUNT;
}

}  // namespace

std::vector<int> FixtureSelection::members(int current) const {
    // An out-of-range current falls back to index 0, so following yields exactly one member and
    // front() in describe() has something to read.
    if (follows_current_) return {valid_fixture(current) ? current : 0};
    std::vector<int> out;
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        if (chosen_.test(static_cast<std::size_t>(i))) out.push_back(i);
    }
    return out;
}

bool FixtureSelection::contains(int fixture, int current) const {
    for (int member : members(current)) {
        if (member == fixture) return true;
    }
    return false;
}

void FixtureSelection::follow_current() {
    follows_current_ = true;
    chosen_.reset();
}

void FixtureSelection::toggle(int fixture, int current) {
    if (!valid_fixture(fixture)) return;
    // members() has to run while follows_current_ is still true; with the flag cleared first it
    // would read the bits just reset and seed nothing.
    if (follows_current_) {
        chosen_.reset();
        for (int member : members(current)) chosen_.set(static_cast<std::size_t>(member));
        follows_current_ = false;
    }
    const auto bit = static_cast<std::size_t>(fixture);
    // From following 0, toggling 2 gives {0, 2}, toggling 0 leaves {2}, and toggling 2 again
    // changes nothing.
    if (chosen_.test(bit) && chosen_.count() == 1) return;
    chosen_.flip(bit);
}

void FixtureSelection::select_all() {
    follows_current_ = false;
    chosen_.set();
}

std::string FixtureSelection::describe(int current) const {
    const std::vector<int> fixtures = members(current);
    if (follows_current_) return "Fixture " + std::to_string(fixtures.front() + 1) + " (Live Control tab)";
    if (fixtures.size() == 1) return "Fixture " + std::to_string(fixtures.front() + 1);
    if (static_cast<int>(fixtures.size()) == FIXTURE_COUNT) return "All fixtures";
    std::string text = "Fixtures ";
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        if (i > 0) text += " + ";
        text += std::to_string(fixtures[i] + 1);
    }
    return text;
}

}  // namespace orvane
