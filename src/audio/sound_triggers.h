#pragma once
// What the sound input drives without an operator: random looks fired by peaks in one
// band, and the effect speed of every enabled fixture following the full level.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_monitor.h"
#include "core/constants.h"
#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/output_engine.h"

namespace orvane {

// The level of a band as consumers may act on it: 0 while no stream is open, so a
// trigger switched on after a stop never fires on the last level heard.
double live_band_level(AudioMonitor& audio, std::string_view band);

// The effect speed for a full level: 2 at or below the threshold, rising to 255 at 1.0.
int peak_speed(double level, double threshold);

class SoundTriggers {
public:
    // effect_peak_to_speed and peak_threshold are the switch and the shared threshold the
    // speed mapping reads; both belong to subsystems above this one.
    SoundTriggers(Fixtures& fixtures, OutputEngine& output, AudioMonitor& audio, Observable<bool>& effect_peak_to_speed,
                  Observable<double>& peak_threshold);

    // One poll of the sound-random trigger at now_ms (monotonic); true while its switch
    // is on.
    bool process_random_sound_peak_trigger(double now_ms);
    // Where sound random's band is listened at (its threshold and its hysteresis below),
    // while it is on.
    void listen_for_random_peak(ListenLevels& listen) const;
    // One poll of the peak-to-speed mapping.
    void apply_peak_to_effects();

    // Fires the random main style look with motion (the looks live above this layer).
    std::function<void()> cue_random_main_style_motion;

    Observable<bool> randomize_effect_sound{false};
    Observable<std::string> random_sound_peak_band{"low"};
    Observable<double> random_sound_peak_threshold{SOUND_INSTALL_DEFAULTS.peak_threshold};
    Observable<double> random_sound_peak_cooldown_s{SOUND_INSTALL_DEFAULTS.peak_cooldown_ms / 1000.0};
    Observable<double> random_sound_peak_release_s{SOUND_INSTALL_DEFAULTS.release_ms / 1000.0};
    // Monotonic ms of the last fire; empty until the first, so that one is never held back.
    std::optional<double> random_sound_last_fire;
    bool random_sound_over_threshold = false;

private:
    Fixtures& fixtures_;
    OutputEngine& output_;
    AudioMonitor& audio_;
    Observable<bool>& effect_peak_to_speed_;
    Observable<double>& peak_threshold_;
};

}  // namespace orvane
