#pragma once
// The audio input, its analysis settings and the levels it publishes.
#include <mutex>
#include <string>

#include "core/constants.h"
#include "core/observable.h"
#include "core/scheduler.h"

namespace orvane {

class App;

class AudioMonitor {
public:
    explicit AudioMonitor(App& app);

    void stop_audio_peak_monitor();

    Observable<std::string> preview_playlist_audio_input{std::string(SOUND_INSTALL_DEFAULTS.audio_input)};
    Observable<double> master_audio_gain{SOUND_INSTALL_DEFAULTS.master_gain};
    Observable<double> preview_playlist_audio_gain{SOUND_INSTALL_DEFAULTS.gain};
    Observable<int> preview_playlist_audio_attack_ms{SOUND_INSTALL_DEFAULTS.attack_ms};
    Observable<int> preview_playlist_audio_release_ms{SOUND_INSTALL_DEFAULTS.release_ms};
    Observable<double> preview_playlist_audio_hysteresis{SOUND_INSTALL_DEFAULTS.hysteresis};
    Observable<double> preview_playlist_audio_curve{SOUND_INSTALL_DEFAULTS.curve};
    Observable<int> preview_playlist_audio_low_mid_hz{SOUND_INSTALL_DEFAULTS.low_mid_hz};
    Observable<int> preview_playlist_audio_mid_high_hz{SOUND_INSTALL_DEFAULTS.mid_high_hz};

    TimerId audio_reopen_after_id = 0;

private:
    App& app_;
};

}  // namespace orvane
