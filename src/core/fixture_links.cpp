/*
 * Keeps fixtures that follow one another in step and decides which links may exist. Each fixture
 * has at most one source, so links form chains that are walked upwards to look for cycles and
 * downwards to spread changes. A change enters at the root call, is filtered by the follower's
 * link switches, written with sending and automatic propagation off, and then handed on by
 * recursion. One run record with its set of visited fixtures is shared by the whole descent. Apply
 * Link and Copy Once share the same filtered copy, but only the first stores a link.
 */
#include "core/fixture_links.h"

#include <algorithm>
#include <cctype>

namespace orvane {
namespace {

// Guards the subscripts into fixtures_; the value -1, used for "no source", fails it too.
bool valid_index(int index) {
    return index >= 0 && index < FIXTURE_COUNT;
}

// The source's values that the follower's link switches let through.
Json allowed_values(const FixtureModel& follower, const Json& source_values) {
    Json allowed = Json::object();
    for (const auto& [key, value] : source_values.items()) {
        if (follower.link_key_allowed(key)) allowed[key] = value;
    }
    return allowed;
}

// The number at the end of a "Fixture {n}" choice, less one; nullopt when there is none.
std::optional<int> source_from_choice(const std::string& choice) {
    // Trailing spaces are skipped and the digits are then collected backwards: "Fixture 3 " gives
    // 2, while a choice not ending in a digit gives nullopt.
    std::size_t end = choice.find_last_not_of(' ');
    // The cast matters because isdigit is undefined for a negative char, which a non-ASCII byte
    // can be.
    if (end == std::string::npos || !std::isdigit(static_cast<unsigned char>(choice[end]))) return std::nullopt;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(choice[begin - 1]))) --begin;
    // Lets through at most seven digits, which keeps stoi from throwing on a number too large for
    // int.
    if (end - begin > 6) return std::nullopt;
    return std::stoi(choice.substr(begin, end - begin + 1)) - 1;
}

}  // namespace

// Walks from the proposed source up through the enabled links. If fixture 1 already follows
// fixture 0, linking 0 to 1 visits 1, then 0, which is the destination, and is refused.
LinkCheck FixtureLinks::can_link_fixture(int destination_index, int source_index) const {
    if (destination_index == source_index) return {false, "A fixture cannot link from itself."};
    if (!valid_index(source_index)) return {false, "Selected source fixture does not exist."};
    std::set<int> seen;
    int current = source_index;
    // A source index that names no fixture ends the chain like -1 does.
    while (valid_index(current)) {
        if (current == destination_index) {
            return {false, "Link blocked because it would create a circular fixture link."};
        }
        // Catches a loop that does not contain the destination, such as 1 and 2 following each
        // other while 0 is being linked; without it the walk would not end.
        if (!seen.insert(current).second)
            return {false, "Link blocked because the source chain already contains a loop."};
        const FixtureModel& fixture = fixtures_[static_cast<std::size_t>(current)];
        // A disabled link ends the chain even if it still stores a source.
        if (!fixture.link_enabled.get()) break;
        current = fixture.link_source.get();
    }
    return {true, "OK"};
}

void FixtureLinks::propagate_fixture_links(int changed_source_index, std::optional<std::string_view> key, int value,
                                           std::set<int>* visited) {
    std::set<int> own;
    Propagation run{visited ? visited : &own};
    propagate(changed_source_index, key, value, run);
    if (visited) return;  // only the root call finishes the run
    // Set only when a whole-fixture run wrote at least one follower. Single-channel runs skip this
    // redraw, as their apply already announces the one key with feedback on.
    if (run.whole_fixture_done) {
        profile_.refresh_previews();
        profile_.refresh_info();
        profile_.update_highlights();
        if (run.cloned > 0) {
            status_.set("Link propagation updated cues: cloned " + std::to_string(run.cloned) + " cue entries.");
        }
    }
}

void FixtureLinks::propagate(int source_index, std::optional<std::string_view> key, int value, Propagation& run) {
    // Inserting before the followers are handled marks this fixture as reached, so the recursion
    // cannot enter it twice in one run.
    if (!valid_index(source_index) || !run.visited->insert(source_index).second) return;
    const FixtureModel& source = fixtures_[static_cast<std::size_t>(source_index)];
    // Taken once and shared by all direct followers; a single-channel run doesn't need it and
    // leaves it null.
    const Json source_values = key ? Json() : source.values_by_key();
    for (FixtureModel& follower : fixtures_) {
        if (follower.index == source_index || !follower.link_enabled.get()) continue;
        if (follower.link_source.get() != source_index) continue;
        // Links are public fields, so a cycle can exist without apply_link. With 0 and 1 following
        // each other, a change of 0 finds follower 1, the check walks from 0 to 1, and the link of
        // 1 is dropped.
        const LinkCheck check = can_link_fixture(follower.index, source_index);
        if (!check.allowed) {
            follower.link_source.set(-1);
            follower.link_enabled.set(false);
            status_.set(check.reason);
            continue;
        }
        if (!key) {
            follower.apply(allowed_values(follower, source_values),
                           {.send = false, .suppress_propagation = true, .refresh_ui = false});
            run.cloned += cloned_cue_entries(source_index, follower.index);
            run.whole_fixture_done = true;
            // The follower is now the source, with the values it really holds. If 0 has master 70
            // but 1 refuses master and stays at 40, a fixture following 1 receives 40.
            propagate(follower.index, std::nullopt, 0, run);
        } else {
            // A channel the follower does not take stops here: it doesn't pass through.
            if (!follower.link_key_allowed(*key)) continue;
            follower.apply(Json{{std::string(*key), value}},
                           {.send = false, .suppress_propagation = true, .refresh_ui = false});
            // A channel locked on the follower passes the follower's own value on.
            propagate(follower.index, key, follower.get(*key), run);
        }
    }
}

// The follower's locks still hold, because apply respects them unless told otherwise.
void FixtureLinks::copy_values(FixtureModel& follower, const FixtureModel& source, bool refresh_ui) {
    follower.apply(allowed_values(follower, source.values_by_key()),
                   {.send = false, .suppress_propagation = true, .refresh_ui = refresh_ui});
}

// Only apply_link and copy_once call this; propagate carries channel values and cues but not these
// offsets. A source offset of 200 arrives as 127.
void FixtureLinks::copy_ilda_settings(FixtureModel& follower, const FixtureModel& source) {
    if (!follower.link_ilda_offset.get()) return;
    follower.ilda_calibration_enabled.set(source.ilda_calibration_enabled.get());
    follower.ilda_x_offset.set(std::clamp(source.ilda_x_offset.get(), -127, 127));
    follower.ilda_y_offset.set(std::clamp(source.ilda_y_offset.get(), -127, 127));
}

int FixtureLinks::cloned_cue_entries(int source_index, int destination_index) {
    // The 0 for an unset hook also makes the callers leave the clone count out of their status
    // text.
    return clone_cue_data ? clone_cue_data(source_index, destination_index) : 0;
}

std::string FixtureLinks::apply_link(int fixture_index, const std::string& choice) {
    if (!valid_index(fixture_index)) return choice;
    FixtureModel& fixture = fixtures_[static_cast<std::size_t>(fixture_index)];
    if (choice == "None") {
        // Switched off before the source is cleared, so no watcher sees an enabled link with
        // source -1 between the two steps.
        fixture.link_enabled.set(false);
        fixture.link_source.set(-1);
        status_.set(fixture.name + " link disabled.");
        return choice;
    }
    const std::optional<int> source_index = source_from_choice(choice);
    if (!source_index) {
        dialogs_.error("Link failed", "Invalid source fixture.");
        return choice;
    }
    // Also refuses numbers that parse but name no fixture: "Fixture 9" gives index 8, and "Fixture
    // 0" gives -1.
    const LinkCheck check = can_link_fixture(fixture_index, *source_index);
    if (!check.allowed) {
        dialogs_.warning("Link blocked", check.reason);
        return "None";
    }
    const FixtureModel& source = fixtures_[static_cast<std::size_t>(*source_index)];
    // Lives until the function returns, so it spans the link change, the copied values, the cloned
    // cues and send_live.
    const OutputEngine::FrameHold hold(output_);
    // The source is stored before the link is enabled, so whoever reacts to the switch finds the
    // new source in place.
    fixture.link_source.set(*source_index);
    fixture.link_enabled.set(true);
    copy_values(fixture, source, true);
    copy_ilda_settings(fixture, source);
    const std::string linked = fixture.name + " linked from Fixture " + std::to_string(*source_index + 1) + ".";
    const int cloned = cloned_cue_entries(*source_index, fixture_index);
    // The copy was written with sending off; this call comes last so that it covers all the
    // changes together.
    output_.send_live();
    status_.set(cloned > 0 ? linked + " Cloned " + std::to_string(cloned) + " cue entries." : linked);
    return choice;
}

void FixtureLinks::copy_once(int fixture_index, const std::string& choice) {
    if (!valid_index(fixture_index)) return;
    FixtureModel& fixture = fixtures_[static_cast<std::size_t>(fixture_index)];
    if (choice == "None") {
        dialogs_.warning("Copy Once", "Select a source fixture first.");
        return;
    }
    const std::optional<int> source_index = source_from_choice(choice);
    // can_link_fixture is not used here: a copy stores no link, so copying from a fixture that
    // follows this one is allowed. The range check must therefore be made here.
    if (!source_index || !valid_index(*source_index)) {
        dialogs_.error("Copy Once", "Invalid source fixture.");
        return;
    }
    if (*source_index == fixture_index) {
        dialogs_.warning("Copy blocked", "A fixture cannot copy from itself.");
        return;
    }
    const FixtureModel& source = fixtures_[static_cast<std::size_t>(*source_index)];
    const OutputEngine::FrameHold hold(output_);
    copy_values(fixture, source, true);
    copy_ilda_settings(fixture, source);
    const std::string copied = fixture.name + " copied from Fixture " + std::to_string(*source_index + 1) + ".";
    const int cloned = cloned_cue_entries(*source_index, fixture_index);
    output_.send_live();
    status_.set(cloned > 0 ? copied + " Cloned " + std::to_string(cloned) + " cue entries." : copied);
}

}  // namespace orvane
