#pragma once
// Fixtures that follow another fixture's channels: the rule that keeps links free of
// cycles, the propagation of changes down the chains, and the one-off "Apply Link" and
// "Copy Once" of the Fixture Config window.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"

namespace orvane {

struct LinkCheck {
    bool allowed;
    std::string reason;
};

class FixtureLinks {
public:
    FixtureLinks(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Dialogs& dialogs,
                 Observable<std::string>& status)
        : fixtures_(fixtures), profile_(profile), output_(output), dialogs_(dialogs), status_(status) {}

    LinkCheck can_link_fixture(int destination_index, int source_index) const;

    // key given: one channel of the source changed to value; no key: the whole fixture.
    // visited is the root call's set of fixtures already reached (a fresh one when null).
    void propagate_fixture_links(int changed_source_index, std::optional<std::string_view> key = std::nullopt,
                                 int value = 0, std::set<int>* visited = nullptr);

    // "Apply Link" of a fixture's row with the row's "Link From" choice ("None",
    // "Fixture 1" ...); returns the choice the row shows afterwards ("None" when the
    // link was refused).
    std::string apply_link(int fixture_index, const std::string& choice);
    // "Copy Once": the source's values (and ILDA settings) without changing any link.
    void copy_once(int fixture_index, const std::string& choice);

    // Copies the source fixture's share of every stored cue to the destination when the
    // cue library is set to, and says how many entries it cloned. The cue library sits
    // above the links, so the composition root plugs it in; unset, no cue changes.
    std::function<int(int source_index, int destination_index)> clone_cue_data;

private:
    struct Propagation {
        std::set<int>* visited;
        bool whole_fixture_done = false;
        int cloned = 0;
    };
    void propagate(int source_index, std::optional<std::string_view> key, int value, Propagation& run);
    // The source's values, limited to what the follower's link switches let through,
    // written as one bulk write without sending or propagating.
    void copy_values(FixtureModel& follower, const FixtureModel& source, bool refresh_ui);
    void copy_ilda_settings(FixtureModel& follower, const FixtureModel& source);
    int cloned_cue_entries(int source_index, int destination_index);

    Fixtures& fixtures_;
    ProfileGates& profile_;
    OutputEngine& output_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
};

}  // namespace orvane
