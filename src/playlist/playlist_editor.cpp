/*
 * Copies the playlist's settings and entries into a working set, edits the entries by row, and
 * writes the set back with its values limited. Committing gives the playlist a cleaned copy and
 * leaves the working list as it was. Edits of existing rows pass them through valid first, so
 * positions outside the list are ignored, and the moves return the rows to select next.
 */
#include "playlist/playlist_editor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/text.h"
#include "cues/playlist_entries.h"
#include "persistence/json_io.h"

namespace orvane {

void PlaylistEditor::load_from(Playlist& playlist) {
    take_entries_from(playlist);
    name = trimmed_text(playlist.preview_playlist_name.get());
    if (name.empty()) name = "Default Playlist";
    mode = playlist.preview_playlist_mode.get();
    peak_threshold = playlist.preview_playlist_peak_threshold.get();
    peak_cooldown_ms = playlist.preview_playlist_peak_cooldown_ms.get();
    peak_smooth_ms = playlist.preview_playlist_peak_smooth_ms.get();
}

// Comparing allocates nothing: with long playlists a take-over that changes nothing (a
// capture, the reload after a load) must stay cheap. Every way in to the playlist's
// entries cleans them, so a copy is all a change needs.
void PlaylistEditor::take_entries_from(Playlist& playlist) {
    // A copy waiting in the playlist is moved in without a comparison; otherwise the lists are
    // compared and copied only if they differ.
    if (std::optional<Json> copy = playlist.take_entries_copy()) {
        playlist.dispose(std::exchange(entries, std::move(*copy)));
        return;
    }
    if (entries != playlist.preview_playlist_entries)
        playlist.dispose(std::exchange(entries, playlist.preview_playlist_entries));
}

void PlaylistEditor::commit_to(Playlist& playlist) const {
    const std::string trimmed = trimmed_text(name);
    playlist.preview_playlist_name.set(trimmed.empty() ? "Default Playlist" : trimmed);
    playlist.preview_playlist_mode.set(mode);
    // Only the playlist's values are clamped: a threshold of 1.5 is stored there as 1.0 while the
    // working value stays 1.5.
    playlist.preview_playlist_peak_threshold.set(std::clamp(peak_threshold, 0.01, 1.0));
    playlist.preview_playlist_peak_cooldown_ms.set(std::clamp(peak_cooldown_ms, 50, 5000));
    playlist.preview_playlist_peak_smooth_ms.set(std::clamp(peak_smooth_ms, 10, 5000));
    // Assigned, not announced: this editor is where the change came from.
    playlist.dispose(std::exchange(playlist.preview_playlist_entries, clean_preview_playlist_entries(entries)));
}

PlaylistEditor::Rows PlaylistEditor::add(const std::vector<std::string>& names) {
    Rows added;
    for (const std::string& cue : names) {
        // The size before the append is the new entry's row: two names added to three entries give
        // rows 3 and 4.
        added.insert(static_cast<int>(entries.size()));
        entries.push_back(
            Json{{"cue", cue}, {"ms", std::max(100, default_ms)}, {"beats", std::clamp(default_beats, 0.25, 64.0)}});
    }
    return added;
}

PlaylistEditor::Rows PlaylistEditor::valid(const Rows& rows) const {
    Rows out;
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(entries.size())) out.insert(row);
    return out;
}

void PlaylistEditor::remove(const Rows& rows) {
    const Rows chosen = valid(rows);
    // Highest row first, since erasing shifts the entries behind it: after erasing row 1, row 3
    // would hold what was in row 4.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) entries.erase(static_cast<std::size_t>(*it));
}

PlaylistEditor::Rows PlaylistEditor::move_up(const Rows& rows) {
    Rows moved;
    // Ascending order frees each place before the next row needs it: rows 0, 1 and 3 become 0, 1
    // and 2, as 0 is at the top, 1 is held behind it and 3 swaps with 2.
    for (int row : valid(rows)) {
        // The place above is free unless it is the top or an entry that could not move.
        if (row == 0 || moved.count(row - 1)) {
            moved.insert(row);
            continue;
        }
        std::swap(entries[static_cast<std::size_t>(row)], entries[static_cast<std::size_t>(row - 1)]);
        moved.insert(row - 1);
    }
    return moved;
}

PlaylistEditor::Rows PlaylistEditor::move_down(const Rows& rows) {
    Rows moved;
    const Rows chosen = valid(rows);
    const int last = static_cast<int>(entries.size()) - 1;
    // Descending, so a block keeps its order: of five entries, rows 1 and 2 become 2 and 3.
    // Ascending would carry the entry from row 1 along twice.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const int row = *it;
        if (row == last || moved.count(row + 1)) {
            moved.insert(row);
            continue;
        }
        std::swap(entries[static_cast<std::size_t>(row)], entries[static_cast<std::size_t>(row + 1)]);
        moved.insert(row + 1);
    }
    return moved;
}

void PlaylistEditor::set_time(const Rows& rows, int ms) {
    for (int row : valid(rows)) entries[static_cast<std::size_t>(row)]["ms"] = std::clamp(ms, 100, 600000);
}

void PlaylistEditor::set_beats(const Rows& rows, double beats) {
    for (int row : valid(rows)) entries[static_cast<std::size_t>(row)]["beats"] = std::clamp(beats, 0.25, 64.0);
}

}  // namespace orvane
