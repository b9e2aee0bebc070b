#pragma once
// Playlist entries name cues, so the rule that cleans them lives beside the cue library:
// the library (rename, delete), the playlist and the main configuration share it.
#include "core/json.h"

namespace orvane {

// The longest step a playlist takes: an hour.
inline constexpr int PLAYLIST_STEP_MAX_MS = 3'600'000;

// A new list holding only objects with a non-empty cue name (as text, trimmed), each with
// exactly "cue", "ms" (a whole number, 100 up to PLAYLIST_STEP_MAX_MS; 1500 when
// unreadable) and "beats" (0.25..64.0; 1.0 when unreadable). Anything but an array gives
// an empty list.
Json clean_preview_playlist_entries(const Json& entries);
// How many entries ask for a step longer than PLAYLIST_STEP_MAX_MS.
int entries_over_step_ceiling(const Json& entries);

}  // namespace orvane
