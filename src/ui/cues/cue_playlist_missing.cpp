/*
 * Judges an entry by its cue name alone, so each row naming that cue gets the same answer.
 */
#include "ui/cues/cue_playlist_missing.h"

#include "console/app.h"

namespace orvane {

bool playlist_entry_missing(const App& app, std::size_t /*row*/, const std::string& cue) {
    return !app.cues.has_cue(cue);
}

}  // namespace orvane
