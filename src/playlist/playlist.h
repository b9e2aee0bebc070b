#pragma once
// The cue playlist: its entries, its timing mode and its peak settings.
#include <string>

#include "core/constants.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/scheduler.h"

namespace orvane {

class Playlist {
public:
    Observable<std::string> preview_playlist_mode{"ms"};
    Observable<std::string> preview_playlist_name{"Default Playlist"};
    Observable<std::string> preview_playlist_file{""};
    // Entries: {"cue": name, "ms": step time, "beats": step length}.
    Json preview_playlist_entries = Json::array();
    bool preview_playlist_running = false;
    int preview_playlist_index = 0;
    TimerId preview_playlist_after_id = 0;
    TimerId preview_playlist_peak_after_id = 0;
    double preview_playlist_last_peak_time = 0.0;
    bool preview_playlist_peak_over = false;
    double preview_playlist_peak_smoothed = 0.0;

    Observable<double> preview_playlist_peak_threshold{SOUND_INSTALL_DEFAULTS.peak_threshold};
    Observable<int> preview_playlist_peak_cooldown_ms{SOUND_INSTALL_DEFAULTS.peak_cooldown_ms};
    Observable<int> preview_playlist_peak_smooth_ms{SOUND_INSTALL_DEFAULTS.peak_smooth_ms};
    Observable<int> preview_playlist_peak_poll_ms{SOUND_INSTALL_DEFAULTS.peak_poll_ms};

private:
};

}  // namespace orvane
