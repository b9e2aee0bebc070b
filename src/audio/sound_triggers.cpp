/*
 * Turns the monitor's band levels into light changes, one poll at a time. The random trigger
 * compares one band with a threshold and a hysteresis and fires its callback on a rise, while the
 * speed mapping writes the full level to the enabled fixtures and then sends. Both read levels
 * through live_band_level, so a closed stream counts as silence. The random trigger carries its
 * over-threshold flag and last firing time from poll to poll, and listen_for_random_peak registers
 * the same two crossing points with the level publisher.
 */
#include "audio/sound_triggers.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// Needed ahead of every clamp, because std::clamp hands a NaN back unchanged.
double finite_or(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Seconds to whole milliseconds (halves to even), limited.
double limited_ms(double seconds, double fallback_s, double low, double high) {
    // With limits 50 and 5000, 0.0625 s gives 62.5 and rounds to 62, while 0.01 s gives 10 and is
    // raised to 50.
    return std::clamp(std::nearbyint(finite_or(seconds, fallback_s) * 1000.0), low, high);
}

}  // namespace

double live_band_level(AudioMonitor& audio, std::string_view band) {
    if (!audio.audio_stream_open()) return 0.0;
    return std::clamp(finite_or(audio.read_audio_peak_band_latest(band), 0.0), 0.0, 1.0);
}

int peak_speed(double level, double threshold) {
    const double t = std::clamp(finite_or(threshold, 0.25), 0.01, 1.0);
    const double p = std::clamp(finite_or(level, 0.0), 0.0, 1.0);
    if (p <= t) return 2;
    // At threshold 0.25 a level of 0.625 is halfway up the remaining range: 2 + 0.5 * 253 = 128.5,
    // which rounds to 128. The lower bound on the divisor matters only for thresholds just under
    // 1.0, as at 1.0 itself the line above has already returned.
    const double speed = std::nearbyint(2.0 + (p - t) / std::max(0.0001, 1.0 - t) * 253.0);
    return static_cast<int>(std::clamp(speed, 2.0, 255.0));
}

SoundTriggers::SoundTriggers(Fixtures& fixtures, OutputEngine& output, AudioMonitor& audio,
                             Observable<bool>& effect_peak_to_speed, Observable<double>& peak_threshold)
    : fixtures_(fixtures),
      output_(output),
      audio_(audio),
      effect_peak_to_speed_(effect_peak_to_speed),
      peak_threshold_(peak_threshold) {}

bool SoundTriggers::process_random_sound_peak_trigger(double now_ms) {
    if (!randomize_effect_sound.get()) {
        // Cleared while off, so a level that is already high when the switch comes on counts as a
        // fresh rise. The time of the last firing is kept, so the gate still applies across the
        // switch.
        random_sound_over_threshold = false;
        return false;
    }
    const double threshold =
        std::clamp(finite_or(random_sound_peak_threshold.get(), SOUND_INSTALL_DEFAULTS.peak_threshold), 0.01, 1.0);
    const double cooldown = limited_ms(random_sound_peak_cooldown_s.get(), 0.15, 50, 5000);
    const double release = limited_ms(random_sound_peak_release_s.get(), 0.131, 30, 7000);
    // The longer of the two waits decides: 150 ms of cooldown and 131 ms of release give 150.
    const double gate = std::max(cooldown, release);
    const double hysteresis = std::clamp(
        finite_or(audio_.preview_playlist_audio_hysteresis.get(), SOUND_INSTALL_DEFAULTS.hysteresis), 0.0, 0.5);
    const std::string band = random_sound_peak_band.get();
    const double level = live_band_level(audio_, band.empty() ? "full" : band);

    bool over = random_sound_over_threshold;
    // With threshold 0.5 and hysteresis 0.1 the flag sets at 0.5 and clears at 0.4; levels in
    // between leave it alone, so a wobble around 0.5 is one rise.
    if (!over && level >= threshold) {
        over = true;
    } else if (over && level <= std::max(0.0, threshold - hysteresis)) {
        over = false;
    }
    const bool rising = over && !random_sound_over_threshold;
    // The flag is stored before the look fires, so a failing look cannot fire it again
    // on the next poll.
    random_sound_over_threshold = over;
    // A rise inside the gate is dropped, not postponed: the flag is already stored, so the level
    // must fall and rise again.
    if (rising && (!random_sound_last_fire || now_ms - *random_sound_last_fire >= gate)) {
        random_sound_last_fire = now_ms;
        if (cue_random_main_style_motion) cue_random_main_style_motion();
    }
    return true;
}

void SoundTriggers::listen_for_random_peak(ListenLevels& listen) const {
    if (!randomize_effect_sound.get()) return;
    const std::string band = random_sound_peak_band.get();
    const double threshold =
        std::clamp(finite_or(random_sound_peak_threshold.get(), SOUND_INSTALL_DEFAULTS.peak_threshold), 0.01, 1.0);
    const double hysteresis = std::clamp(
        finite_or(audio_.preview_playlist_audio_hysteresis.get(), SOUND_INSTALL_DEFAULTS.hysteresis), 0.0, 0.5);
    // These limits must stay equal to those of process_random_sound_peak_trigger, or the bell
    // would ring at levels where the poll changes nothing.
    listen.add(band.empty() ? "full" : band, threshold, std::max(0.0, threshold - hysteresis));
}

void SoundTriggers::apply_peak_to_effects() {
    if (!effect_peak_to_speed_.get()) return;
    if (!audio_.audio_stream_open() && !audio_.start_audio_peak_monitor()) return;
    const int speed = peak_speed(live_band_level(audio_, "full"), peak_threshold_.get());
    for (FixtureModel& fixture : fixtures_) {
        if (fixture.enabled.get()) fixture.set("effect_speed", speed, false);
    }
    output_.send_live();
}

}  // namespace orvane
