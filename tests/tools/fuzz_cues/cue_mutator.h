/*
 * Changes a cue file in place, mostly by steering towards the snapshots inside its records. mutate
 * runs one to three rounds of mutate_once, which picks a record and then either treats it as a
 * whole or goes on to one snapshot and one of its members. New parts come from record, snapshot
 * and value, while a ConfigMutator supplies all random draws and the generic changes. The file
 * must be an object, which the fuzz target checks before calling.
 */
#pragma once
// Structure-aware changes to a cue file: records added, removed, renamed or replaced,
// and inside full-state records the snapshot members recall reads (indices, channel
// values, effect switches, locks, the grand master) given values of every kind, on top
// of the configuration fuzzer's generic value changes.
#include <iterator>
#include <string>

#include "core/json.h"
#include "tools/fuzz_config/config_mutator.h"

namespace orvane::testing {

class CueMutator {
public:
    explicit CueMutator(std::uint64_t seed) : values_(seed) {}

    // Changes one to a few places of a cue file; the file stays an object.
    void mutate(Json& file) {
        for (std::size_t i = 0, n = 1 + values_.pick(3); i < n; ++i) mutate_once(file);
    }

    std::size_t pick(std::size_t n) { return values_.pick(n); }

private:
    // Names are shared between the three lists: "master" is also a lock and "strobe" also a
    // switch.
    static constexpr const char* CHANNELS[] = {"master", "strobe",   "color",      "color_flow",   "graphic", "group",
                                               "size",   "scale",    "rot_center", "rot_x",        "rot_y",   "x_pos",
                                               "y_pos",  "wave_x",   "effect",     "effect_speed", "red",     "green",
                                               "blue",   "gradient", "bogus"};
    static constexpr const char* SWITCHES[] = {"scale", "strobe", "wave_x", "gradient", "color_flow", "other"};
    static constexpr const char* LOCKS[] = {"x", "y", "size", "rotate", "master", "rot_x"};

    Json snapshot() {
        Json values = Json::object();
        for (std::size_t i = 0, n = pick(6); i < n; ++i) values[CHANNELS[pick(std::size(CHANNELS))]] = value();
        Json switches = Json::object();
        for (std::size_t i = 0, n = pick(3); i < n; ++i) switches[SWITCHES[pick(std::size(SWITCHES))]] = value();
        Json locks = Json::object();
        for (std::size_t i = 0, n = pick(3); i < n; ++i) locks[LOCKS[pick(std::size(LOCKS))]] = value();
        // The cast comes before the subtraction because pick returns an unsigned type: a draw of 0
        // must give -1, not a huge number. Three times in four the index is therefore -1..4,
        // otherwise a value of any kind.
        Json out = {{"index", pick(4) ? Json(static_cast<int>(pick(6)) - 1) : value()}, {"values", values}};
        // The member is left out half the time, and one in four of those written is not the object
        // built above.
        if (pick(2)) out["effect_output_enabled"] = pick(4) ? switches : value();
        if (pick(2)) out["locks"] = pick(4) ? locks : value();
        return out;
    }

    Json record() {
        Json out = {{"name", "x"}, {"capture", "full_state"}, {"fixture_snapshots", Json::array()}};
        // Each snapshot draws its own index, so two in one record may name the same one, and the
        // list may stay empty.
        for (std::size_t i = 0, n = pick(6); i < n; ++i) out["fixture_snapshots"].push_back(snapshot());
        if (pick(2)) out["grand"] = value();
        return out;
    }

    // Mostly numbers and truth values near the edges, sometimes anything at all.
    Json value() { return values_.random_value(); }

    void mutate_once(Json& file) {
        // An empty file has no record to pick, so it gets one. With only 50 names, a new cue can
        // also overwrite an existing one.
        if (file.empty() || pick(5) == 0) {
            file["cue " + std::to_string(pick(50))] = pick(4) ? record() : value();
            return;
        }
        auto it = std::next(file.begin(), static_cast<std::ptrdiff_t>(pick(file.size())));
        Json& rec = it.value();
        switch (pick(6)) {
            case 0:
                file.erase(it.key());
                return;
            case 1:
                rec = record();
                return;
            case 2:
                // The record counts as a root here, so an object stays an object but may gain a
                // main configuration member such as "fps".
                values_.mutate(rec);
                return;
            default:
                break;
        }
        // The member access below needs an object.
        if (!rec.is_object()) {
            rec = record();
            return;
        }
        // Indexing creates the member when the record lacks it; the array test that follows covers
        // that case.
        Json& snapshots = rec["fixture_snapshots"];
        if (!snapshots.is_array() || snapshots.empty() || pick(4) == 0) {
            if (pick(3) == 0) {
                rec["grand"] = value();
            } else {
                // Appending needs an array, so anything else stored here is dropped first.
                if (!snapshots.is_array()) snapshots = Json::array();
                snapshots.push_back(snapshot());
            }
            return;
        }
        Json& element = snapshots[pick(snapshots.size())];
        if (!element.is_object() || pick(3) == 0) {
            element = snapshot();
            return;
        }
        static constexpr const char* MEMBERS[] = {"index", "values", "effect_output_enabled", "locks"};
        Json& member = element[MEMBERS[pick(std::size(MEMBERS))]];
        // Channel names go into whichever object was picked, so "red" can end up among the locks.
        if (member.is_object() && pick(2)) {
            member[CHANNELS[pick(std::size(CHANNELS))]] = value();
        } else {
            member = value();
        }
    }

    // The only source of randomness here, so record building and generic changes draw from one
    // sequence.
    ConfigMutator values_;
};

}  // namespace orvane::testing
