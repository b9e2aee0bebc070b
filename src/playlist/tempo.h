#pragma once
// The one tempo that effect triggers and the playlist share, its conversion of beats
// into milliseconds, and tap tempo.
#include <vector>

#include "core/json.h"
#include "core/observable.h"
#include "core/scheduler.h"

namespace orvane {

inline constexpr double BPM_MIN = 30.0;
inline constexpr double BPM_MAX = 300.0;

class Tempo {
public:
    Tempo(Scheduler& scheduler, Observable<std::string>& status) : scheduler_(scheduler), status_(status) {}

    // The value as a real (fallback when it is no number), limited to 30..300.
    static double _clamp_bpm(const Json& value, double fallback = 120.0);
    // Clamps (keeping the current tempo for no number), stores with two decimals and
    // returns what was stored.
    double set_global_bpm(const Json& value);

    // Exact, never rounded to whole milliseconds: a rounded beat drifts off the tempo
    // by its rounding every step (at 128 BPM, 48 ms after 90 s).
    double beat_ms(const Json& beats = 1.0, double max_beats = 16.0) const;
    double effect_beat_ms(const Json& beats = 1.0) const { return beat_ms(beats, 16.0); }
    double playlist_beat_ms(const Json& beats = 1.0) const { return beat_ms(beats, 64.0); }
    // The length in beats that beat_ms counts: the value limited to 0.25..max_beats.
    static double beat_count(const Json& beats, double max_beats);

    void tap_bpm();
    void tap_effect_bpm() { tap_bpm(); }
    void tap_playlist_bpm() { tap_bpm(); }

    Observable<double> global_bpm{120.0};
    // Effects and playlist read the same value, not copies of it.
    Observable<double>& effect_bpm = global_bpm;
    Observable<double>& preview_playlist_bpm = global_bpm;
    // Monotonic times (seconds) of the most recent taps, at most 8.
    std::vector<double> tap_times;

private:
    Scheduler& scheduler_;
    Observable<std::string>& status_;
};

}  // namespace orvane
