/*
 * Turns effect trigger targets into switch changes, and runs the pulses that beats, sound peaks
 * and clicks make. A target is split, checked and resolved to an on or off state that goes to the
 * profile gates; a pulse presses the piano target and arms a release, and releases due at the same
 * moment share one timer. The tick visits the enabled fixtures, fires what is due, tells the audio
 * side which levels to listen for and arms itself again. Changes inside an open batch are held
 * back and announced together when the outermost batch closes.
 */
#include "playlist/effect_triggers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/channel_tables.h"
#include "core/guarded.h"
#include "core/text.h"

namespace orvane {
namespace {

// Needed ahead of the clamps below: NaN compares false with both bounds, so std::clamp would hand
// it through. Infinities take the fallback too.
double finite_or(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Empty parts are kept, so "a::b" gives three parts and an empty text gives one. The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> split_at_colons(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t colon = text.find(':');
        parts.push_back(text.substr(0, colon));
        // Tested before the prefix is removed: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        if (colon == std::string_view::npos) return parts;
        text.remove_prefix(colon + 1);
    }
}

bool parse_index(std::string_view text, int& out) {
    text = trimmed(text);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be the number: "3x" stops at the x and fails. The output may have been
    // written even then, so callers look at the result first.
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

enum class TriggerMode { toggle, piano, unknown };

TriggerMode trigger_mode(std::string_view text) {
    const std::string mode = lower_text(trimmed(text));
    if (mode == "toggle" || mode == "onoff" || mode == "on_off") return TriggerMode::toggle;
    if (mode == "piano" || mode == "hold" || mode == "momentary") return TriggerMode::piano;
    return TriggerMode::unknown;
}

}  // namespace

EffectTriggers::EffectTriggers(Scheduler& scheduler, Fixtures& fixtures, ProfileGates& profile, Tempo& tempo,
                               AudioMonitor& audio, SoundTriggers& sound)
    : scheduler_(scheduler), fixtures_(fixtures), profile_(profile), tempo_(tempo), audio_(audio), sound_(sound) {}

EffectTriggers::~EffectTriggers() {
    cancel_timers();
}

// Joins with the colons that apply_effect_trigger splits at, so a key or mode holding a colon
// would give more than four parts and be refused.
std::string EffectTriggers::effect_trigger_target(int fixture_index, std::string_view effect_key,
                                                  std::string_view mode) {
    return "effect_trigger:" + std::to_string(fixture_index) + ":" + std::string(effect_key) + ":" + std::string(mode);
}

// True means the target was taken, even when no switch changes, as for the release of a toggle.
bool EffectTriggers::apply_effect_trigger(const std::string& target, int value,
                                          const std::optional<std::string>& midi_key) {
    const std::vector<std::string_view> parts = split_at_colons(target);
    if (parts.size() != 4 || parts[0] != "effect_trigger") return false;
    int index = -1;
    if (!parse_index(parts[1], index) || index < 0 || index >= static_cast<int>(fixtures_.size())) return false;
    const std::string_view key = parts[2];
    // Only the five switched effects: any other channel has no switch to flip.
    if (!key_in(EFFECT_TRIGGER_KEYS, key) || !fixtures_[static_cast<std::size_t>(index)].has(key)) return false;
    const TriggerMode mode = trigger_mode(parts[3]);
    if (mode == TriggerMode::unknown) return false;

    // 64 and up counts as pressed: 127 from a MIDI control and 255 from the on-screen button are
    // on, 63 is off.
    const bool on = value >= 64;
    bool state = on;
    if (mode == TriggerMode::toggle) {
        // A toggle acts on the press alone; acting on the release as well would undo it.
        if (!on) return true;
        state = !profile_.effect_output_enabled(index, key);
    } else if (on && midi_key && midi_key->starts_with("control_change:")) {
        // A control change flips the switch even in piano mode, so a control that sends 127 at
        // each press turns the effect on and off in turn. A value below 64 still switches it off.
        state = !profile_.effect_output_enabled(index, key);
    }
    const std::string state_key = ProfileGates::effect_state_key(index, key);
    // Only a toggle that switches on sets the latch, and any switching off here clears it. A piano
    // press leaves the latch as it was, so a pulse over a latched switch doesn't lose it.
    if (mode == TriggerMode::toggle && state) {
        latched_.insert(state_key);
    } else if (!state) {
        latched_.erase(state_key);
    }
    const bool send = batch_depth_ == 0;
    profile_.set_effect_output_enabled(index, key, state, send, true);
    if (!send) batch_changed_ = true;
    return true;
}

void EffectTriggers::trigger_effect_button(int fixture_index, std::string_view effect_key, std::string_view mode,
                                           bool pressed) {
    const std::string target = effect_trigger_target(fixture_index, effect_key, mode);
    const int value = pressed ? 255 : 0;
    if (apply_midi_target) {
        apply_midi_target(target, value);
    } else {
        apply_effect_trigger(target, value);
    }
}

void EffectTriggers::trigger_effect_click(int fixture_index, std::string_view effect_key, double click_ms,
                                          PulseRelease release) {
    // Both the press and the later release use the piano mode, because a release in toggle mode
    // changes nothing.
    trigger_effect_button(fixture_index, effect_key, "piano", true);
    arm_release(fixture_index, effect_key, std::max(25.0, finite_or(click_ms, EFFECT_CLICK_MS)), release);
}

void EffectTriggers::arm_release(int fixture_index, std::string_view key, double ms, PulseRelease release) {
    const std::string state_key = ProfileGates::effect_state_key(fixture_index, key);
    // Dropped before a group is looked up: this can erase a whole group, and one found earlier
    // might no longer exist at the push below.
    if (release == PulseRelease::rearm) drop_rearmable_release(state_key);
    const double due = scheduler_.monotonic_ms() + ms;
    std::uint64_t group = 0;
    for (auto& [id, pending] : release_groups_) {
        // Due times must be exactly equal to share a timer. Group ids start at 1, so 0 can stand
        // for none found.
        if (pending.due == due) group = id;
    }
    if (group == 0) {
        group = ++last_group_;
        // The timer carries the group's id rather than a pointer, so run_releases can look it up
        // and do nothing when it is gone.
        const TimerId timer = scheduler_.after(ms, [this, group] { run_releases(group); });
        release_groups_.emplace(group, ReleaseGroup{due, timer, {}});
    }
    release_groups_.at(group).releases.push_back({fixture_index, std::string(key)});
    if (release == PulseRelease::rearm) rearmable_[state_key] = group;
}

void EffectTriggers::drop_rearmable_release(const std::string& state_key) {
    const auto it = rearmable_.find(state_key);
    if (it == rearmable_.end()) return;
    const auto group = release_groups_.find(it->second);
    rearmable_.erase(it);
    if (group == release_groups_.end()) return;
    std::vector<Release>& releases = group->second.releases;
    std::erase_if(releases,
                  [&](const Release& r) { return ProfileGates::effect_state_key(r.fixture, r.key) == state_key; });
    // The timer goes with its last release; while other switches still wait in the group, it must
    // stay.
    if (releases.empty()) {
        scheduler_.cancel(group->second.timer);
        release_groups_.erase(group);
    }
}

void EffectTriggers::run_releases(std::uint64_t group) {
    const auto it = release_groups_.find(group);
    if (it == release_groups_.end()) return;
    // The releases are moved out and the group erased before any of them runs, because a release
    // goes through the dispatcher hook, which could change the groups under the loop.
    const std::vector<Release> releases = std::move(it->second.releases);
    release_groups_.erase(it);
    std::erase_if(rearmable_, [group](const auto& entry) { return entry.second == group; });
    Batch batch(*this);
    for (const Release& release : releases) {
        // A switch the operator latched on stays on: only the operator turns it off.
        if (latched(release.fixture, release.key)) continue;
        // Each release is guarded by itself, so one that fails doesn't leave the remaining
        // switches on.
        ignoring_failures([&] { trigger_effect_button(release.fixture, release.key, "piano", false); });
    }
}

// The latch counts only while the output is really on, so a switch turned off by another path
// isn't taken for latched.
bool EffectTriggers::latched(int fixture_index, std::string_view effect_key) const {
    return latched_.contains(ProfileGates::effect_state_key(fixture_index, effect_key)) &&
           profile_.effect_output_enabled(fixture_index, effect_key);
}

std::size_t EffectTriggers::pending_releases() const {
    std::size_t count = 0;
    for (const auto& [id, group] : release_groups_) count += group.releases.size();
    return count;
}

// With a clamped tempo of 120, a multiplier of 0.5 gives 60000 / 120 * 0.5 = 250 ms. Multipliers
// are held to 0.25 to 16, and the result is at least 25 ms.
double EffectTriggers::exact_effect_beat_ms(double beats) const {
    const double bpm = Tempo::_clamp_bpm(tempo_.global_bpm.get());
    const double count = std::clamp(finite_or(beats, 1.0), 0.25, 16.0);
    return std::max(25.0, 60000.0 / bpm * count);
}

EffectTriggers::Batch::Batch(EffectTriggers& owner) : owner_(owner) {
    ++owner_.batch_depth_;
}

EffectTriggers::Batch::~Batch() {
    // Batches nest: an inner one only lowers the depth, and the outermost emits once, if a switch
    // change was asked for. The flag is cleared first so that a listener opening a batch starts
    // afresh.
    if (--owner_.batch_depth_ > 0 || !owner_.batch_changed_) return;
    owner_.batch_changed_ = false;
    // An exception leaving a destructor would end the program, so the emit is guarded.
    ignoring_failures([&] { owner_.profile_.output_changed.emit(); });
}

void EffectTriggers::process_auto_effect_triggers() {
    bool active = false;
    // Infinity means no beat is waiting; each beat pulse lowers it to its own next point.
    next_beat_ms_ = std::numeric_limits<double>::infinity();
    // If the pass throws, active stays false and the tick still comes back, at the idle rate.
    ignoring_failures([&] { active = run_auto_triggers(scheduler_.monotonic_ms()); });
    schedule_tick(tick_wait_ms(active));
}

double EffectTriggers::tick_wait_ms(bool active) const {
    // When active, a beat 10 ms away gives a wait of 10, one 40 ms away gives 25, an overdue one
    // gives 0, and peaks alone give 25.
    if (!active) return TRIGGER_TICK_IDLE_MS;
    // A beat waits for no poll: the tick wakes on its grid point.
    return std::clamp(next_beat_ms_ - scheduler_.monotonic_ms(), 0.0, TRIGGER_TICK_ACTIVE_MS);
}

void EffectTriggers::on_level_crossed() {
    // A nonzero id means a tick is pending. The pass arms the next tick through schedule_tick,
    // which cancels that one, so the early pass doesn't start a second chain.
    if (effect_trigger_after_id) process_auto_effect_triggers();
}

bool EffectTriggers::run_auto_triggers(double now) {
    bool beat_used = false;
    bool peak_used = false;
    ListenLevels listen;
    {
        // Closed at the end of this block, so the switch changes are announced before the sound
        // work that follows.
        Batch batch(*this);
        for (FixtureModel& fixture : fixtures_) {
            if (!fixture.enabled.get()) continue;
            for (std::string_view key : EFFECT_STRIP_ORDER) {
                EffectAutoConfig& config = effect_trigger_auto.ensure_effect_auto_config(fixture.index, key);
                const std::string mode = effect_auto_mode(config.mode.get());
                if (mode == "bpm") {
                    beat_used = true;
                    beat_pulse(fixture.index, key, config, now);
                } else if (mode == "peak") {
                    peak_used = true;
                    peak_pulse(fixture.index, key, config, now, listen);
                }
            }
        }
    }
    bool sound_random = false;
    ignoring_failures([&] { sound_random = sound_.process_random_sound_peak_trigger(now); });
    sound_.listen_for_random_peak(listen);
    audio_.set_listen_levels(std::move(listen));
    // Checked on each pass because the stream can be closed elsewhere, as when a playlist stops.
    // Beat triggers alone don't open it.
    if ((peak_used || sound_random) && !audio_.audio_stream_open()) audio_.start_audio_peak_monitor();
    return beat_used || peak_used || sound_random;
}

void EffectTriggers::beat_pulse(int fixture_index, std::string_view key, EffectAutoConfig& config, double now) {
    const double interval = exact_effect_beat_ms(config.bpm_mult.get());
    StepGrid& grid = config.beat_grid;
    double passed = 1.0;
    // The first pulse starts the grid (a peak pulse before it leaves none to follow).
    if (!config.last_fire_ms || !grid.started()) {
        grid.start(now, interval);
    } else {
        // A tempo change counts from the last pulse's point, which keeps its time.
        if (interval != grid.unit_ms()) grid.retime(interval);
        // With a 500 ms interval and the last point at 1000, a pass at 2600 steps three beats to
        // 2500 and fires 100 ms late; at 2800 it would be 300 ms late, over the 250 allowed, and
        // stay dark.
        passed = grid.steps_passed(1.0, now);
        grid.step(passed);
    }
    // Noted before the early return, since a pass with nothing due must still wake the tick for
    // the coming beat.
    next_beat_ms_ = std::min(next_beat_ms_, grid.point_after_ms(1.0));
    if (passed == 0.0) return;
    config.last_fire_ms = grid.point_ms();
    // A pulse later than half a beat would run into the next one: the beats a stall ate
    // are dropped, and the next comes on its point, as if nothing had stalled.
    if (now - grid.point_ms() > interval / 2.0) return;
    // At most half the interval, so the switch is off again before the next pulse and
    // every beat is one flash, however fast the beats come.
    trigger_effect_click(fixture_index, key, std::min(EFFECT_CLICK_MS, interval / 2.0), PulseRelease::own);
}

void EffectTriggers::peak_pulse(int fixture_index, std::string_view key, EffectAutoConfig& config, double now,
                                ListenLevels& listen) {
    const double threshold = std::clamp(finite_or(config.peak_threshold.get(), 0.35), 0.01, 1.0);
    const double cooldown =
        std::clamp(std::nearbyint(finite_or(config.peak_cooldown_s.get(), 0.25) * 1000.0), 50.0, 5000.0);
    const double hysteresis = std::clamp(finite_or(audio_.preview_playlist_audio_hysteresis.get(), 0.05), 0.0, 0.5);
    // Both edges are registered. With a threshold of 0.35 and a hysteresis of 0.05, the level
    // counts as over from 0.35 up and as under again from 0.30 down; between them the state holds.
    listen.add(config.peak_band.get(), threshold, std::max(0.0, threshold - hysteresis));
    const double level = live_band_level(audio_, config.peak_band.get());
    bool over = config.last_over;
    if (!over && level >= threshold) {
        over = true;
    } else if (over && level <= std::max(0.0, threshold - hysteresis)) {
        over = false;
    }
    const bool rising = over && !config.last_over;
    // Stored before the cooldown is checked, so a rise inside the cooldown is used up: the level
    // must fall and rise again to fire.
    config.last_over = over;
    if (!rising || (config.last_fire_ms && now - *config.last_fire_ms < cooldown)) return;
    config.last_fire_ms = now;
    const double release = std::clamp(std::nearbyint(finite_or(config.release_s.get(), 0.08) * 1000.0), 25.0, 7000.0);
    // A new peak prolongs the pulse: with a 300 ms release, peaks at 0 and 200 switch off at 500,
    // not at 300.
    trigger_effect_click(fixture_index, key, release, PulseRelease::rearm);
}

int EffectTriggers::stop_automatic() {
    int stopped = 0;
    for (const std::string& key : effect_trigger_auto.keys()) {
        EffectAutoConfig* config = effect_trigger_auto.find(key);
        const std::string mode = config ? effect_auto_mode(config->mode.get()) : "manual";
        if (mode != "bpm" && mode != "peak") continue;
        config->mode.set("manual");
        ++stopped;
    }
    return stopped;
}

void EffectTriggers::schedule_tick(double ms) {
    // Cancelling first keeps at most one tick pending, whoever asks for it.
    cancel_tick();
    effect_trigger_after_id = scheduler_.after(ms, [this] {
        // This timer is spent, so its id is cleared before the pass arms a new one.
        effect_trigger_after_id = 0;
        process_auto_effect_triggers();
    });
}

void EffectTriggers::cancel_tick() {
    if (effect_trigger_after_id) scheduler_.cancel(effect_trigger_after_id);
    effect_trigger_after_id = 0;
}

// Pending releases are forgotten, not run, so a switch that a pulse holds on stays as it is.
void EffectTriggers::cancel_timers() {
    cancel_tick();
    for (const auto& [id, group] : release_groups_) scheduler_.cancel(group.timer);
    release_groups_.clear();
    rearmable_.clear();
}

}  // namespace orvane
