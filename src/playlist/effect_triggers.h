#pragma once
// The effect trigger buttons and their beat and peak auto-triggers: the targets that
// switch an effect's output on and off, pulses with their release timers, and the tick
// that pulses effects on the global tempo or on sound peaks.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_monitor.h"
#include "audio/sound_triggers.h"
#include "core/fixture_model.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/profile_gates.h"
#include "core/scheduler.h"
#include "playlist/effect_auto_config.h"
#include "playlist/tempo.h"

namespace orvane {

// The five switched effects in the order the trigger strip shows them; the tick and the
// strip make their records in this order, so the saved settings read fixture by fixture.
inline constexpr std::string_view EFFECT_STRIP_ORDER[] = {"color_flow", "gradient", "wave_x", "scale", "strobe"};

inline constexpr double EFFECT_CLICK_MS = 80.0;
inline constexpr double TRIGGER_TICK_ACTIVE_MS = 25.0;
inline constexpr double TRIGGER_TICK_IDLE_MS = 120.0;

// What a new pulse does to the release still pending from the effect's previous one.
enum class PulseRelease {
    own,    // each pulse keeps its own release: a short beat interval flickers the switch
    rearm,  // the pending release is dropped and the new pulse's counts (peak holds)
};

class EffectTriggers {
public:
    EffectTriggers(Scheduler& scheduler, Fixtures& fixtures, ProfileGates& profile, Tempo& tempo, AudioMonitor& audio,
                   SoundTriggers& sound);
    EffectTriggers(const EffectTriggers&) = delete;
    EffectTriggers& operator=(const EffectTriggers&) = delete;
    ~EffectTriggers();

    // "effect_trigger:{fixture}:{effect key}:{mode}".
    static std::string effect_trigger_target(int fixture_index, std::string_view effect_key, std::string_view mode);
    // The effect branch of the target dispatcher; false for a target it does not take.
    bool apply_effect_trigger(const std::string& target, int value, const std::optional<std::string>& midi_key = {});
    // The on-screen path: 255 pressed, 0 released, through the dispatcher hook so the
    // controller lights too.
    void trigger_effect_button(int fixture_index, std::string_view effect_key, std::string_view mode,
                               bool pressed = true);
    // A pulse: the piano target pressed now and released after max(25, click_ms).
    void trigger_effect_click(int fixture_index, std::string_view effect_key, double click_ms = EFFECT_CLICK_MS,
                              PulseRelease release = PulseRelease::own);

    // One pass of the auto-triggers; always re-arms itself (25 ms while anything
    // automatic is active, else 120 ms).
    void process_auto_effect_triggers();
    // A band crossed a peak trigger's threshold or its hysteresis: the pass runs now,
    // not at the next tick, so a pulse reaches the wire a tick sooner. Nothing while
    // stopped.
    void on_level_crossed();
    void schedule_tick(double ms);
    void cancel_tick();
    // The tick and every pending pulse release: nothing of this runs after close.
    void cancel_timers();
    // After a panic: every beat or peak auto-trigger goes back to manual, so nothing
    // pulses on its own once the output is armed again. The number switched.
    int stop_automatic();

    // The exact beat-mode interval in ms for a multiplier, unrounded, so pulses keep to
    // the tempo over a whole show.
    double exact_effect_beat_ms(double beats) const;
    bool latched(int fixture_index, std::string_view effect_key) const;
    std::size_t pending_releases() const;

    // The MIDI dispatcher (above this layer); unset, buttons apply their target here.
    std::function<void(const std::string& target, int value)> apply_midi_target;

    Observable<double> effect_trigger_beats{1.0};
    Observable<bool> effect_trigger_sync{true};
    Observable<bool> effect_peak_to_speed{false};
    // "{fixture}:{channel key}" -> auto-trigger settings.
    EffectAutoConfigs effect_trigger_auto;
    TimerId effect_trigger_after_id = 0;

private:
    struct Release {
        int fixture;
        std::string key;
    };
    // Releases due at the same moment share one timer, so they go out as one frame.
    struct ReleaseGroup {
        double due;
        TimerId timer;
        std::vector<Release> releases;
    };
    // While a batch is open, switch changes send no frame; closing it sends one.
    class Batch {
    public:
        explicit Batch(EffectTriggers& owner);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        EffectTriggers& owner_;
    };

    // One pass; true when anything automatic is active.
    bool run_auto_triggers(double now);
    // The wait for the next tick: the poll period, or less to wake on the next beat.
    double tick_wait_ms(bool active) const;
    void beat_pulse(int fixture_index, std::string_view key, EffectAutoConfig& config, double now);
    void peak_pulse(int fixture_index, std::string_view key, EffectAutoConfig& config, double now,
                    ListenLevels& listen);
    void arm_release(int fixture_index, std::string_view key, double ms, PulseRelease release);
    void drop_rearmable_release(const std::string& state_key);
    void run_releases(std::uint64_t group);

    Scheduler& scheduler_;
    Fixtures& fixtures_;
    ProfileGates& profile_;
    Tempo& tempo_;
    AudioMonitor& audio_;
    SoundTriggers& sound_;

    // The earliest grid point a beat pulse waits for after this pass (monotonic ms).
    double next_beat_ms_ = 0.0;
    int batch_depth_ = 0;
    bool batch_changed_ = false;
    std::uint64_t last_group_ = 0;
    std::map<std::uint64_t, ReleaseGroup> release_groups_;
    // "{fixture}:{key}" -> the group holding its re-armable release.
    std::map<std::string, std::uint64_t, std::less<>> rearmable_;
    // Switches the operator latched on with an On/Off target.
    std::set<std::string, std::less<>> latched_;
};

}  // namespace orvane
