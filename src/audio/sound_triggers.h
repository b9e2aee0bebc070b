#pragma once
// Random looks fired by sound peaks in one band.
#include <string>

#include "core/constants.h"
#include "core/observable.h"

namespace orvane {

class SoundTriggers {
public:
    Observable<bool> randomize_effect_sound{false};
    Observable<std::string> random_sound_peak_band{"low"};
    Observable<double> random_sound_peak_threshold{SOUND_INSTALL_DEFAULTS.peak_threshold};
    Observable<double> random_sound_peak_cooldown_s{SOUND_INSTALL_DEFAULTS.peak_cooldown_ms / 1000.0};
    Observable<double> random_sound_peak_release_s{SOUND_INSTALL_DEFAULTS.release_ms / 1000.0};
    double random_sound_last_fire = 0.0;
    bool random_sound_over_threshold = false;
};

}  // namespace orvane
