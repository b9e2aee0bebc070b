/*
 * Sets looks by writing channels on the fixtures and ending with cue_enable_send. The fixed looks
 * share one routine that lays down the default first, so each of them gives only its own channels.
 * The random look starts from the present state instead, rolls each fixture separately and passes
 * over those that follow a link. Its rolls draw on one generator, so a seed repeats a sequence
 * only if the calls come in the same order.
 */
#include "cues/looks.h"

#include <algorithm>
#include <vector>

#include "cues/cue_enable_send.h"

namespace orvane {

Looks::Looks(Fixtures& fixtures, OutputEngine& output, SoundTriggers& sound, Observable<bool>& effect_peak_to_speed,
             Observable<std::string>& status)
    : fixtures_(fixtures),
      output_(output),
      sound_(sound),
      effect_peak_to_speed_(effect_peak_to_speed),
      status_(status),
      rng_(std::random_device{}()) {}

int Looks::random_int(int low, int high) {
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<int>(low, high)(rng_);
}

void Looks::fixed_look(const std::string& message, const std::function<void(FixtureModel&)>& channels) {
    // Held until the function returns, so cue_enable_send also runs under the hold.
    const OutputEngine::FrameHold hold(output_);
    for (FixtureModel& fixture : fixtures_) {
        // The default comes first so that it cannot undo the channels the look sets.
        fixture.default_visible(false, true);
        channels(fixture);
    }
    cue_enable_send(output_, status_, message);
}

void Looks::cue_static() {
    fixed_look("Cue: Static All", [](FixtureModel&) {});
}

void Looks::cue_basic2_test_card() {
    fixed_look("Cue: Basic Geometry 2 Test Card (Slot 49)", [](FixtureModel& f) {
        f.set("group", 25, false);
        // Slot 49 at 4 numbers a slot: 49 * 4 = 196. The random look blocks the same slot.
        f.set("graphic", 196, false);
    });
}

void Looks::cue_blue() {
    fixed_look("Cue: Blue Test / DMX color 12", [](FixtureModel& f) { f.set("color", 12, false); });
}

void Looks::cue_cross() {
    static constexpr int COLORS[] = {22, 17, 12, 32};  // Cyan, Purple, Blue, Green
    fixed_look("Cue: Cross Color", [](FixtureModel& f) { f.set("color", COLORS[f.index % 4], false); });
}

void Looks::cue_orbit() {
    fixed_look("Cue: Slow Orbit", [](FixtureModel& f) { f.set("rot_center", f.index % 2 == 0 ? 132 : 198, false); });
}

void Looks::cue_mirror() {
    fixed_look("Cue: Mirror Split", [](FixtureModel& f) {
        const bool odd = f.index % 2 == 0;  // fixtures 1 and 3
        // The two positions add up to 255, so they are mirror images in the range 0..255.
        f.set("x_pos", odd ? 95 : 160, false);
        f.set("rot_center", odd ? 150 : 210, false);
    });
}

void Looks::cue_landmark() {
    fixed_look("Cue: Landmark FX", [](FixtureModel& f) {
        f.set("effect", 225, false);
        f.set("effect_speed", 30, false);
    });
}

void Looks::cue_random() {
    fixed_look("Cue: Random FX", [](FixtureModel& f) {
        f.set("effect", 240, false);
        f.set("effect_speed", 45, false);
        f.set("color", 46, false);
    });
}

bool Looks::follows_link_for_random(int fixture_index) const {
    if (fixture_index < 0 || fixture_index >= static_cast<int>(fixtures_.size())) return false;
    const FixtureModel& fixture = fixtures_[static_cast<std::size_t>(fixture_index)];
    const int source = fixture.link_source.get();
    if (!fixture.link_enabled.get() || source < 0 || source >= static_cast<int>(fixtures_.size())) return false;
    // One key the link does not pass is enough for false; the fixture then gets its own roll.
    return std::all_of(std::begin(RANDOM_FOLLOW_KEYS), std::end(RANDOM_FOLLOW_KEYS),
                       [&](std::string_view key) { return fixture.link_key_allowed(key); });
}

Looks::StyleChoice Looks::random_style_choice() {
    // Family first, then slot, so the families are equally likely though their slot counts differ.
    const StyleFamily& family = RANDOM_STYLE_FAMILIES[random_int(0, std::size(RANDOM_STYLE_FAMILIES) - 1)];
    std::vector<int> open;
    for (int slot = 0; slot < family.slot_count; ++slot) {
        if (std::find(family.blocked_slots.begin(), family.blocked_slots.end(), slot) == family.blocked_slots.end())
            open.push_back(slot);
    }
    // With no open slot, random_int(0, -1) would swap its bounds and could return -1 as an index,
    // hence the separate 0.
    const int slot =
        open.empty() ? 0 : open[static_cast<std::size_t>(random_int(0, static_cast<int>(open.size()) - 1))];
    // Slot 42 of a family with step 6 gives 252; the cap keeps a larger table from passing 255.
    return {family.group, std::min(255, slot * family.step)};
}

void Looks::cue_random_main_style_motion() {
    // References, not copies: each switch is read as it stands when a fixture is rolled.
    const std::pair<const Observable<bool>&, std::string_view> switches[] = {
        {randomize_strobe, "strobe"},     {randomize_color, "color"}, {randomize_color_flow, "color_flow"},
        {randomize_gradient, "gradient"}, {randomize_wave, "wave_x"}, {randomize_auto_scale, "scale"},
        {randomize_rotate, "rot_center"}};
    const OutputEngine::FrameHold hold(output_);
    for (FixtureModel& fixture : fixtures_) {
        if (follows_link_for_random(fixture.index)) continue;
        const StyleChoice style = random_style_choice();
        fixture.set("group", style.group, false);
        fixture.set("graphic", style.graphic, false);
        for (const auto& [on, key] : switches) {
            if (on.get()) fixture.set(key, random_int(0, 255), false);
        }
        if (sound_.randomize_effect_sound.get()) effect_peak_to_speed_.set(true);
    }
    cue_enable_send(output_, status_, "Cue: Random Main Style + Pattern + FX/Motion");
}

void Looks::toggle_randomize_effect_sound() {
    Observable<bool>& on = sound_.randomize_effect_sound;
    on.set(!on.get());
    // The reference is to the switch itself, so the text tells the state after the flip.
    status_.set(on.get() ? "Sound Random ON (audio peak trigger)." : "Sound Random OFF.");
}

}  // namespace orvane
