#pragma once
// The cue record described once: the members of a cue, in the order a capture writes
// them, with what each summarises from a fixture, and the members of one fixture's
// snapshot. Capture walks these rows; recall and the file loader read by the same keys.
#include <optional>
#include <span>
#include <string_view>

#include "core/fixture_model.h"
#include "core/json.h"

namespace orvane {

// Which shape of cue carries a member: every cue, or full-state cues only.
enum class CueShape { form, capture };

struct CueMember {
    // The summary of one fixture as this member holds it; the capture members are
    // written by the full-state capture itself and have none.
    using Summary = Json (*)(const FixtureModel& fixture);

    const char* key;
    CueShape shape;
    // The channel the member is read from and recalled to; empty when it is a word
    // chosen from a channel (look, colour, flow ...) or no channel at all.
    std::string_view channel = {};
    Summary summary = nullptr;
};

// Every cue member in the order a capture writes it.
std::span<const CueMember> cue_members();

// The five locks a snapshot stores, under its keys; the two flip locks are not stored.
struct SnapshotLock {
    std::string_view key;
    Observable<bool> FixtureModel::*lock;
};
inline constexpr SnapshotLock SNAPSHOT_LOCKS[] = {{"x", &FixtureModel::lock_x},
                                                  {"y", &FixtureModel::lock_y},
                                                  {"size", &FixtureModel::lock_size},
                                                  {"rotate", &FixtureModel::lock_rotate},
                                                  {"master", &FixtureModel::lock_master}};

// The fixture an element of fixture_snapshots is for: an object whose index is an integer
// naming one of the fixtures; nullopt for anything else.
std::optional<int> snapshot_fixture_index(const Json& element);

// The words a summary picks from the channels (nearest preset, earlier entry on a tie).
std::string_view summary_color(int value);
std::string_view summary_group(int value);
std::string_view summary_gradient(int value);
std::string_view summary_look(int effect);
std::string_view summary_flow(int color_flow);

}  // namespace orvane
