#pragma once
// The built-in looks for setting up and testing the rig, the random look thrown at the
// fixtures by hand or on sound peaks, and the switches that say what the random look
// may touch.
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "audio/sound_triggers.h"
#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/output_engine.h"

namespace orvane {

// A pattern style family the random look picks from: its group value, the graphic
// numbers between its slots, and the slots it offers.
struct StyleFamily {
    std::string_view name;
    int group;
    int step;
    int slot_count;
    std::span<const int> blocked_slots;
};

inline constexpr int BASIC_GEOMETRY_2_BLOCKED[] = {49};  // the test card
inline constexpr StyleFamily RANDOM_STYLE_FAMILIES[] = {
    {"Basic Geometry 1", 0, 4, 64, {}},
    {"Basic Geometry 2", 25, 4, 64, BASIC_GEOMETRY_2_BLOCKED},
    {"Edge Highlight", 50, 6, 43, {}},
    {"Punching Graphics", 75, 6, 43, {}},
};

// A fixture whose link filter passes all of these takes the random look from its source.
inline constexpr std::string_view RANDOM_FOLLOW_KEYS[] = {"color",   "group",    "effect",     "strobe",      "wave_x",
                                                          "graphic", "gradient", "color_flow", "effect_speed"};

class Looks {
public:
    // effect_peak_to_speed is the switch a sound-driven random look turns on.
    Looks(Fixtures& fixtures, OutputEngine& output, SoundTriggers& sound, Observable<bool>& effect_peak_to_speed,
          Observable<std::string>& status);

    void cue_static();
    void cue_basic2_test_card();
    void cue_blue();
    void cue_cross();
    void cue_orbit();
    void cue_mirror();
    void cue_landmark();
    void cue_random();
    void cue_random_main_style_motion();

    void toggle_randomize_effect_sound();

    // True when the fixture receives the random look through its link instead.
    bool follows_link_for_random(int fixture_index) const;

    struct StyleChoice {
        int group;
        int graphic;
    };
    StyleChoice random_style_choice();

    // The one random source of the looks and the pages: uniform whole numbers low..high
    // inclusive. Seeded from the system at start; tests seed it to repeat a sequence.
    int random_int(int low, int high);
    void seed(std::uint32_t value) { rng_.seed(value); }

    Observable<bool> randomize_effect{true};
    Observable<bool> randomize_effect_speed{true};
    Observable<bool> randomize_strobe{true};
    Observable<bool> randomize_color{true};
    Observable<bool> randomize_color_flow{true};
    Observable<bool> randomize_gradient{true};
    Observable<bool> randomize_wave{true};
    Observable<bool> randomize_auto_scale{true};
    Observable<bool> randomize_rotate{true};

private:
    // Default look on every fixture, then the look's own channels, then the ending.
    void fixed_look(const std::string& message, const std::function<void(FixtureModel&)>& channels);

    Fixtures& fixtures_;
    OutputEngine& output_;
    SoundTriggers& sound_;
    Observable<bool>& effect_peak_to_speed_;
    Observable<std::string>& status_;
    std::mt19937 rng_;
};

}  // namespace orvane
