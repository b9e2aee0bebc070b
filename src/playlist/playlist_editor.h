#pragma once
// The cue player's working copy of the playlist: edited freely, committed to the playlist
// at the end of every edit, and taken over again when the playlist's entries change
// elsewhere (a rename, a delete, a configuration load), so no edit writes stale names back.
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "playlist/playlist.h"

namespace orvane {

class PlaylistEditor {
public:
    // Positions in the working list, ascending, without repeats.
    using Rows = std::set<int>;

    // Fills every working value from the playlist (the "Reset From Config" rule).
    void load_from(Playlist& playlist);
    // The working entries become the playlist's, cleaned; a working list that already
    // holds them is kept as it is. A copy the playlist made off the interface thread is
    // taken rather than copied, and the list it replaces is freed off it.
    void take_entries_from(Playlist& playlist);
    // Writes the working values into the playlist (its entries limited); the tempo is
    // shared and needs no commit.
    void commit_to(Playlist& playlist) const;

    // Appends one entry per name with the default time and beats; the rows added.
    Rows add(const std::vector<std::string>& names);
    void remove(const Rows& rows);
    // Moves the selected entries one place, a block of adjacent ones as a unit; an entry
    // at the edge stays and so does the block behind it. Returns where the selection went.
    Rows move_up(const Rows& rows);
    Rows move_down(const Rows& rows);
    void set_time(const Rows& rows, int ms);
    void set_beats(const Rows& rows, double beats);
    // Valid positions only.
    Rows valid(const Rows& rows) const;

    std::string name = "Default Playlist";
    PlaylistMode mode = PlaylistMode::ms;
    double peak_threshold = 0.62;
    int peak_cooldown_ms = 150;
    int peak_smooth_ms = 160;
    Json entries = Json::array();
    int default_ms = 1500;
    double default_beats = 1.0;
};

}  // namespace orvane
