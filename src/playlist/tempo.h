#pragma once
// The one tempo that effect triggers and the playlist share.
#include <vector>

#include "core/observable.h"

namespace orvane {

class App;

class Tempo {
public:
    explicit Tempo(App& app) : app_(app) {}

    Observable<double> global_bpm{120.0};
    // Effects and playlist read the same value, not copies of it.
    Observable<double>& effect_bpm = global_bpm;
    Observable<double>& preview_playlist_bpm = global_bpm;
    // Monotonic times (ms) of the recent taps.
    std::vector<double> tap_times;

private:
    [[maybe_unused]] App& app_;
};

}  // namespace orvane
