/*
 * Captures the fixtures into a cue record and puts a captured record back. Capture builds the
 * plain form first, then adds the whole-rig members on top of it. Recall checks the record before
 * it touches anything, loads the named fixtures with sending off, lowers the grand master if
 * allowed, and ends with the send step. Its fast path leaves out the refresh of previews, info and
 * highlights and the status message.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/channel_tables.h"
#include "core/text.h"
#include "cues/cue_enable_send.h"
#include "cues/cue_library.h"
#include "cues/cue_record_table.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// The grand master a cue asks for: a number, or text holding a whole number, limited to
// 0..255; anything else leaves the grand master alone.
std::optional<int> cue_grand(const Json& value) {
    if (value.is_number_integer() || value.is_number_float()) {
        const double real = value.get<double>();
        // NaN and infinity are refused before the cast, since converting them to int is undefined.
        // Finite values lose their fraction, then are limited: 127.9 gives 127, 300 gives 255.
        if (!std::isfinite(real)) return std::nullopt;
        return static_cast<int>(std::clamp(std::trunc(real), 0.0, 255.0));
    }
    if (!value.is_string()) return std::nullopt;
    const std::string_view text = trimmed(value.get_ref<const std::string&>());
    long long whole = 0;
    const char* end = text.data() + text.size();
    const char* begin = text.data();
    // from_chars takes a minus sign but not a plus, so a leading plus is stepped over by hand.
    if (begin != end && *begin == '+') ++begin;
    const auto result = std::from_chars(begin, end, whole);
    // Too many digits for long long is still a whole number if the parse reached the end, so the
    // sign decides the limit: 99999999999999999999 gives 255. Text such as 12.5 stops short of the
    // end and is refused below.
    if (result.ec == std::errc::result_out_of_range && result.ptr == end) return *begin == '-' ? 0 : 255;
    if (result.ec != std::errc() || result.ptr != end || begin == end) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(whole, 0, 255));
}

}  // namespace

Json CueLibrary::cue_from_fixture(const std::string& name, const FixtureModel& fixture) const {
    Json cue = Json::object();
    for (const CueMember& member : cue_members()) {
        // Full-state rows are left to cue_from_current_state, which adds them after the form.
        if (member.shape != CueShape::form) continue;
        if (std::string_view(member.key) == "name") {
            cue[member.key] = name;
        } else if (!member.channel.empty()) {
            cue[member.key] = fixture.get(member.channel);  // a channel the profile lacks reads 0
        } else if (member.summary) {
            cue[member.key] = member.summary(fixture);
        }
    }
    return cue;
}

Json CueLibrary::cue_from_current_state(const std::string& name, const FixtureModel& fixture) const {
    Json cue = cue_from_fixture(name, fixture);
    // Replaces the single fixture name written by the form; the other form members still describe
    // the fixture passed in, while the snapshots cover them all.
    cue["apply_to"] = "All";
    Json snapshots = Json::array();
    for (const FixtureModel& each : fixtures_) {
        Json switches = Json::object();
        for (std::string_view key : EFFECT_TRIGGER_KEYS) {
            switches[std::string(key)] = profile_.effect_output_enabled(each.index, key);
        }
        Json locks = Json::object();
        for (const SnapshotLock& lock : SNAPSHOT_LOCKS) locks[std::string(lock.key)] = (each.*lock.lock).get();
        snapshots.push_back(Json{{"index", each.index},
                                 {"values", each.values_by_key()},
                                 {"effect_output_enabled", std::move(switches)},
                                 {"locks", std::move(locks)}});
    }
    cue["capture"] = "full_state";
    cue["mode"] = profile_.current_mode_name();
    cue["grand"] = output_.grand_target();
    cue["fixture_snapshots"] = std::move(snapshots);
    return cue;
}

bool CueLibrary::apply_cue_snapshot(const Json& cue, const std::string& cue_name, bool fast) {
    if (!cue.is_object()) return false;
    const auto found = cue.find("fixture_snapshots");
    if (found == cue.end() || !found->is_array() || found->empty()) return false;
    const Json& snapshots = *found;
    // A cue whose snapshots name no real fixture would change only the grand master and
    // still say it fired: it goes the form path instead.
    bool any_fixture = false;
    for (const Json& element : snapshots) any_fixture = any_fixture || snapshot_fixture_index(element).has_value();
    // Each refusal comes before the first change, so a false return leaves fixtures and grand
    // master as they were.
    if (!any_fixture) return false;

    const bool respect_locks = cue_respect_locks.get();
    for (const Json& element : snapshots) {
        const std::optional<int> index = snapshot_fixture_index(element);
        if (!index) continue;
        // The index was checked against FIXTURE_COUNT, so fixtures_ must hold at least that many.
        // Two elements for one fixture are applied in turn, the later after the earlier.
        FixtureModel& fixture = fixtures_[static_cast<std::size_t>(*index)];
        if (const auto values = element.find("values"); values != element.end() && values->is_object()) {
            fixture.apply(*values, {.send = false,
                                    .respect_locks = respect_locks,
                                    .suppress_propagation = true,
                                    .refresh_ui = false,
                                    .ui_feedback = !fast});
        }
        if (const auto switches = element.find("effect_output_enabled");
            switches != element.end() && switches->is_object()) {
            for (std::string_view key : EFFECT_TRIGGER_KEYS) {
                const auto value = switches->find(std::string(key));
                if (value == switches->end()) continue;
                profile_.set_effect_output_enabled(*index, key, truth(*value), false, false);
            }
        }
        // When locks are respected, the stored ones are not restored either and the present locks
        // stay. Otherwise they are set after the values.
        if (respect_locks) continue;
        if (const auto locks = element.find("locks"); locks != element.end() && locks->is_object()) {
            for (const SnapshotLock& lock : SNAPSHOT_LOCKS) {
                const auto value = locks->find(std::string(lock.key));
                if (value != locks->end()) (fixture.*lock.lock).set(truth(*value));
            }
        }
    }

    if (const auto grand = cue.find("grand"); grand != cue.end() && cue_grand_lowers.get()) {
        const std::optional<int> value = cue_grand(*grand);
        // A cue can only bring the grand master down: from a target of 200, a stored 120 takes
        // effect and a stored 255 does nothing.
        if (value && *value < output_.grand_target()) {
            if (fast) {
                output_.restore_grand(*value);
            } else {
                output_.set_grand(*value);
            }
        }
    }

    if (fast) {
        output_.send_now_if_live();
        return true;
    }
    profile_.refresh_previews();
    profile_.refresh_info();
    profile_.update_highlights();
    cue_enable_send(output_, status_, "Fired cue: " + cue_name);
    return true;
}

}  // namespace orvane
