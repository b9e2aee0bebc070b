#pragma once
// Playlist entries name cues, so the rule that cleans them lives beside the cue library:
// the library (rename, delete), the playlist and the main configuration share it.
#include "core/json.h"

namespace orvane {

// A new list holding only objects with a non-empty cue name (as text, trimmed), each with
// exactly "cue", "ms" (a whole number, at least 100; 1500 when unreadable) and "beats"
// (0.25..64.0; 1.0 when unreadable). Anything but an array gives an empty list.
Json clean_preview_playlist_entries(const Json& entries);

}  // namespace orvane
