/*
 * Rebuilds a playlist from loosely typed JSON instead of repairing it in place, so unknown keys
 * vanish and unusable entries are skipped. The count of overlong steps has to read the raw list,
 * because cleaning clamps those values and hides them.
 */
#include "cues/playlist_entries.h"

#include <climits>

#include "core/text.h"
#include "persistence/json_io.h"

namespace orvane {

Json clean_preview_playlist_entries(const Json& entries) {
    Json cleaned = Json::array();
    if (!entries.is_array()) return cleaned;
    for (const Json& entry : entries) {
        if (!entry.is_object()) continue;
        const auto cue = entry.find("cue");
        std::string name = cue == entry.end() ? "" : trimmed_text(text_of(*cue));
        if (name.empty()) continue;
        const auto ms = entry.find("ms");
        const auto beats = entry.find("beats");
        cleaned.push_back(
            Json{{"cue", std::move(name)},
                 {"ms", ms == entry.end() ? 1500 : clamp_integer_or(*ms, 100, PLAYLIST_STEP_MAX_MS, 1500)},
                 {"beats", beats == entry.end() ? 1.0 : clamp_real_or(*beats, 0.25, 64.0, 1.0)}});
    }
    return cleaned;
}

int entries_over_step_ceiling(const Json& entries) {
    int over = 0;
    if (!entries.is_array()) return over;
    for (const Json& entry : entries) {
        if (!entry.is_object()) continue;
        const auto ms = entry.find("ms");
        // An ms that falls back to 0 is not counted. Exactly 3600000 is still allowed; 3600001
        // counts.
        if (ms != entry.end() && real_or(*ms, 0) > PLAYLIST_STEP_MAX_MS) ++over;
    }
    return over;
}

}  // namespace orvane
