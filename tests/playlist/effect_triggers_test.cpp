/*
 * Drives the effect switches on a virtual clock through target strings, buttons, timed clicks and
 * the repeating tick that fires pulses in beat mode. The rig logs button presses and releases in
 * presses, while on() reads the resulting switch, so a pulse sent can be told from a change of
 * output. Timers run as a test advances the scheduler. Tests that loop over tempos cancel the
 * timers and reset last_fire_ms between rounds, since a leftover beat grid would decide where the
 * next round's pulses fall.
 */
#include "playlist/effect_triggers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "playlist/trigger_rig.h"

namespace orvane {
namespace {

using EffectTriggersTest = testing::TriggerTest;

TEST_F(EffectTriggersTest, TargetsSwitchOnlyTheFiveEffectsByTheirMode) {
    struct Case {
        const char* profile;
        const char* target;
        int value;
        std::optional<std::string> key;
        // State given to the switch ahead of the call, so that a flip can be told from a plain
        // set.
        bool before;
        bool want_taken;
        bool want_after;
    };
    const std::string cc = "control_change:0:48";
    const std::string note = "note_on:0:53";
    // A toggle flips on a press and ignores the release, while on/off follows the value: 64
    // switches on, 63 off. The held modes follow press and release, except under a control change
    // key, where 127 flips the switch and 0 turns it off. Case and surrounding spaces in the mode
    // do not matter.
    for (const Case& c : std::initializer_list<Case>{
             {"16CH", "effect_trigger:0:strobe:toggle", 255, {}, false, true, true},
             {"16CH", "effect_trigger:0:strobe:toggle", 255, {}, true, true, false},
             {"16CH", "effect_trigger:0:strobe:toggle", 0, {}, true, true, true},  // a release does nothing
             {"16CH", "effect_trigger:0:strobe: On_Off ", 64, {}, false, true, true},
             {"16CH", "effect_trigger:0:strobe:onoff", 63, {}, false, true, false},
             {"16CH", "effect_trigger:1:wave_x:piano", 255, note, false, true, true},
             {"16CH", "effect_trigger:1:wave_x:HOLD", 0, note, true, true, false},
             {"16CH", "effect_trigger:1:wave_x:momentary", 255, {}, true, true, true},
             {"16CH", "effect_trigger:2:scale:piano", 127, cc, true, true, false},  // a CC flips on "on"
             {"16CH", "effect_trigger:2:scale:piano", 127, cc, false, true, true},
             {"16CH", "effect_trigger:2:scale:piano", 0, cc, true, true, false},
             {"20CH", "effect_trigger:3:gradient:toggle", 255, {}, false, true, true},
             {"16CH", "effect_trigger:1:gradient:toggle", 255, {}, false, false, false},  // no such channel
             {"16CH", "effect_trigger:0:master:toggle", 255, {}, false, false, false},    // a channel, no switch
             {"16CH", "effect_trigger:4:strobe:toggle", 255, {}, false, false, false},
             {"16CH", "effect_trigger:x:strobe:toggle", 255, {}, false, false, false},
             {"16CH", "effect_trigger:0:strobe:blink", 255, {}, false, false, false},
             {"16CH", "effect_trigger:0:strobe", 255, {}, false, false, false},
             {"16CH", "effect_trigger:0:strobe:toggle:x", 255, {}, false, false, false},
             {"16CH", "fixture:0:strobe:toggle", 255, {}, false, false, false},
         }) {
        app->profile.load_mode(c.profile);
        // The switch the target names when it is taken; the others must leave every switch alone.
        const std::string target = c.target;
        // "effect_trigger:" is 15 characters long, so the fixture digit sits at index 15 and the
        // effect name runs from 17 to the next colon: "effect_trigger:2:scale:piano" gives 2 and
        // "scale". This holds for one-digit fixtures.
        const int fixture = c.want_taken ? target[15] - '0' : 0;
        const std::string key = c.want_taken ? target.substr(17, target.find(':', 17) - 17) : "strobe";
        app->profile.set_effect_output_enabled(fixture, key, c.before);
        EXPECT_EQ(app->triggers.apply_effect_trigger(target, c.value, c.key), c.want_taken) << target;
        EXPECT_EQ(on(fixture, key.c_str()), c.want_after) << target << " " << c.value;
    }
}

TEST_F(EffectTriggersTest, OnOffFlipsOnPressAndTriggerHoldsWhilePressed) {
    app->triggers.trigger_effect_button(1, "strobe", "toggle", true);
    app->triggers.trigger_effect_button(1, "strobe", "toggle", false);
    EXPECT_TRUE(on(1, "strobe"));
    app->triggers.trigger_effect_button(1, "strobe", "toggle", true);
    EXPECT_FALSE(on(1, "strobe"));

    app->triggers.trigger_effect_button(1, "color_flow", "piano", true);
    EXPECT_TRUE(on(1, "color_flow"));
    app->triggers.trigger_effect_button(1, "color_flow", "piano", false);
    EXPECT_FALSE(on(1, "color_flow"));
    // Five button calls leave five entries: releases are logged too, even the toggle's, which
    // changes nothing.
    ASSERT_EQ(presses.size(), 5u);
    EXPECT_EQ(presses[0].target, "effect_trigger:1:strobe:toggle");
    EXPECT_EQ(presses[4].target, "effect_trigger:1:color_flow:piano");
    EXPECT_EQ(presses[4].value, 0);
}

TEST_F(EffectTriggersTest, AClickReleasesAfterItsLengthAndNeverSooner) {
    struct Case {
        double click_ms, want_ms;
    };
    // A 10 ms click is stretched to 25 ms, while 80 and 300 are kept. Looking 1 ms before the end
    // and again at the end pins down the release.
    for (const Case& c : std::initializer_list<Case>{{80, 80}, {10, 25}, {300, 300}}) {
        app->triggers.trigger_effect_click(0, "wave_x", c.click_ms);
        scheduler.advance_ms(c.want_ms - 1);
        EXPECT_TRUE(on(0, "wave_x")) << c.click_ms;
        scheduler.advance_ms(1);
        EXPECT_FALSE(on(0, "wave_x")) << c.click_ms;
    }
}

// With the tick re-armed 25 ms after each run and each run costing time, pulses must
// still keep to the exact grid of the tempo for a whole show.
TEST_F(EffectTriggersTest, BeatPulsesKeepToTheExactGridForAnHour) {
    struct Case {
        double bpm, mult, cost_ms;
    };
    for (const Case& c : std::initializer_list<Case>{
             {120, 1, 0.5}, {140, 1, 0}, {140, 1, 0.5}, {240, 0.25, 0.5}, {300, 0.25, 2}, {97.3, 3.75, 1}}) {
        scheduler.cost_per_callback_ms = c.cost_ms;
        presses.clear();
        app->tempo.global_bpm.set(c.bpm);
        auto_config(0, "strobe").mode.set("bpm");
        auto_config(0, "strobe").bpm_mult.set(c.mult);
        // Forgets the previous round's last pulse, so that this round's grid starts at its own
        // first tick.
        auto_config(0, "strobe").last_fire_ms.reset();
        app->triggers.schedule_tick(25);
        const double start = scheduler.monotonic_ms();
        scheduler.advance_ms(3'600'000);
        app->triggers.cancel_timers();

        // Milliseconds between pulses: 240 BPM at 0.25 gives 62.5, and 97.3 BPM at 3.75 gives
        // about 2312.4.
        const double interval = 60000.0 / c.bpm * c.mult;
        // The tick is re-armed after it has run, so its real period is the delay plus the cost,
        // 25.5 ms for a cost of 0.5.
        const double tick = 25.0 + c.cost_ms;
        const std::vector<double> times = press_times("effect_trigger:0:strobe:piano");
        ASSERT_FALSE(times.empty());
        EXPECT_LE(times.front() - start, tick) << "the first pulse comes on the first tick";
        const double expected_count = 3'600'000 / interval;
        EXPECT_NEAR(static_cast<double>(times.size()), expected_count, 1.0) << c.bpm << " x " << c.mult;
        double worst = 0.0;
        for (std::size_t n = 0; n < times.size(); ++n) {
            // Measured from the first pulse plus n intervals and not from the pulse before, so
            // that small delays cannot hide by adding up: 1 ms a beat at 120 BPM would reach 7.2 s
            // within the hour.
            const double late = times[n] - (times.front() + static_cast<double>(n) * interval);
            EXPECT_GE(late, -1e-6) << "pulse " << n << " came early";
            worst = std::max(worst, late);
        }
        // A pulse waits for the first tick at or after its grid point, so its lateness stays
        // within one tick period however long the run.
        EXPECT_LE(worst, tick) << c.bpm << " x " << c.mult << " cost " << c.cost_ms;
    }
}

TEST_F(EffectTriggersTest, ABeatPulseAfterAStallOrTempoJumpStartsANewGridWithoutABurst) {
    app->tempo.global_bpm.set(120);
    auto_config(2, "scale").mode.set("bpm");
    app->triggers.schedule_tick(25);
    scheduler.advance_ms(1000);
    ASSERT_EQ(press_times("effect_trigger:2:scale:piano").size(), 2u);  // at 25 and 525

    // A 3 s stall of the interface: one pulse when it ends, then the grid from there.
    app->triggers.cancel_tick();
    // Six beats, due from 1025 to 3525, pass with no tick to send them; the restarted tick must
    // answer with one pulse, not six.
    scheduler.advance_ms(3000);
    presses.clear();
    app->triggers.schedule_tick(0);
    scheduler.advance_ms(1);
    EXPECT_EQ(press_times("effect_trigger:2:scale:piano").size(), 1u);
    const double restart = press_times("effect_trigger:2:scale:piano").front();
    scheduler.advance_ms(1010);
    const std::vector<double> times = press_times("effect_trigger:2:scale:piano");
    ASSERT_EQ(times.size(), 3u);
    // The grid now counts from the restart pulse; the tolerance is one tick.
    EXPECT_NEAR(times[1] - restart, 500, 25);
    EXPECT_NEAR(times[2] - restart, 1000, 25);
}

TEST_F(EffectTriggersTest, BeatModeAt120PulsesEightyMillisecondsEveryBeatOnEnabledFixturesOnly) {
    app->tempo.global_bpm.set(120);
    for (int f = 0; f < 4; ++f) auto_config(f, "color_flow").mode.set(" BPM ");
    // Fixture 3 has the same mode as the others, so the enabled flag alone keeps it quiet.
    fixture(3).enabled.set(false);
    app->triggers.schedule_tick(25);
    scheduler.advance_ms(25);
    EXPECT_TRUE(on(0, "color_flow"));
    scheduler.advance_ms(79);
    EXPECT_TRUE(on(0, "color_flow"));
    scheduler.advance_ms(1);
    EXPECT_FALSE(on(0, "color_flow"));
    // 105 ms have passed so far, so this runs up to 2000 ms: pulses at 25, 525, 1025 and 1525.
    scheduler.advance_ms(2000 - 105);
    EXPECT_EQ(press_times("effect_trigger:0:color_flow:piano").size(), 4u);
    EXPECT_EQ(press_times("effect_trigger:2:color_flow:piano").size(), 4u);
    EXPECT_TRUE(press_times("effect_trigger:3:color_flow:piano").empty());
    EXPECT_FALSE(on(3, "color_flow"));
}

// Beats closer than two clicks: each pulse lasts half the interval, so every beat is
// one flash.
TEST_F(EffectTriggersTest, FastBeatsFlashOncePerPulse) {
    struct Case {
        double bpm, mult, on_ms;
    };
    // Intervals of 62.5, 50 and 125 ms halve to these lengths. The usual 80 ms would outlast the
    // first two, and the switch would never go dark between beats.
    for (const Case& c : std::initializer_list<Case>{{240, 0.25, 31.25}, {300, 0.25, 25}, {120, 0.25, 62.5}}) {
        auto_config(0, "strobe").mode.set("bpm");
        auto_config(0, "strobe").bpm_mult.set(c.mult);
        auto_config(0, "strobe").last_fire_ms.reset();
        app->tempo.global_bpm.set(c.bpm);
        presses.clear();
        int rises = 0;
        bool was = on(0, "strobe");
        // Counts the off-to-on changes of the output. If a release came after the next press, two
        // pulses would merge into one flash and rises would fall behind the presses.
        const auto watch = app->profile.output_changed.connect([&] {
            const bool now = on(0, "strobe");
            rises += now && !was;
            was = now;
        });
        app->triggers.schedule_tick(25);
        scheduler.advance_ms(25);
        scheduler.advance_ms(c.on_ms - 0.5);
        EXPECT_TRUE(on(0, "strobe")) << c.bpm << " x " << c.mult;
        scheduler.advance_ms(0.5);
        EXPECT_FALSE(on(0, "strobe")) << c.bpm << " x " << c.mult;
        scheduler.advance_ms(10'000 - 25 - c.on_ms);
        const std::vector<double> times = press_times("effect_trigger:0:strobe:piano");
        EXPECT_EQ(rises, static_cast<int>(times.size())) << c.bpm << " x " << c.mult;
        EXPECT_NEAR(static_cast<double>(times.size()), 10'000 / (60000 / c.bpm * c.mult), 1.0);
        app->triggers.cancel_timers();
        // The callback holds references to rises and was, which end with this round, so it must be
        // disconnected before they go.
        app->profile.output_changed.disconnect(watch);
        // The next round has to start dark, whatever part of a pulse this one stopped in.
        app->profile.set_effect_output_enabled(0, "strobe", false);
    }
}

TEST_F(EffectTriggersTest, AnAutomaticReleaseLeavesASwitchTheOperatorLatchedOn) {
    app->tempo.global_bpm.set(120);
    auto_config(1, "wave_x").mode.set("bpm");
    app->triggers.trigger_effect_button(1, "wave_x", "toggle", true);
    app->triggers.schedule_tick(25);
    scheduler.advance_ms(2000);
    // The latch does not hold pulses back: they are sent at 25, 525, 1025 and 1525, but their
    // releases leave the switch on.
    EXPECT_EQ(press_times("effect_trigger:1:wave_x:piano").size(), 4u);
    EXPECT_TRUE(on(1, "wave_x"));
    EXPECT_TRUE(app->triggers.latched(1, "wave_x"));

    // Unlatched by the operator: the pulses switch it on and off again.
    app->triggers.trigger_effect_button(1, "wave_x", "toggle", true);
    EXPECT_FALSE(on(1, "wave_x"));
    // The clock stood at 2000, so this covers the pulse at 2025 and its release 80 ms later, and
    // stops before the one at 2525.
    scheduler.advance_ms(500);
    EXPECT_FALSE(on(1, "wave_x"));
    EXPECT_EQ(press_times("effect_trigger:1:wave_x:piano").size(), 5u);
}

TEST_F(EffectTriggersTest, OneTickWithEveryEffectPulsingAsksForOneFrame) {
    // Gradient has a channel in this profile but not in 16CH, so all five effects can pulse on the
    // four fixtures, 20 in all.
    app->profile.load_mode("20CH");
    for (int f = 0; f < 4; ++f) {
        for (std::string_view key : EFFECT_TRIGGER_KEYS) auto_config(f, std::string(key).c_str()).mode.set("bpm");
    }
    frames_asked = 0;
    app->triggers.schedule_tick(25);
    scheduler.advance_ms(25);
    EXPECT_EQ(press_times("effect_trigger:3:gradient:piano").size(), 1u);
    EXPECT_EQ(presses.size(), 20u);
    // Twenty switches change within one tick, yet the frame is asked for once and not per switch.
    EXPECT_EQ(frames_asked, 1);
    scheduler.advance_ms(80);  // the twenty releases, due together, go out together
    EXPECT_EQ(presses.size(), 40u);
    EXPECT_EQ(frames_asked, 2);
    EXPECT_FALSE(on(3, "gradient"));
}

TEST_F(EffectTriggersTest, TheTickIdlesAt120MsAndRunsEvery25WhileAnythingIsAutomatic) {
    app->triggers.schedule_tick(25);
    scheduler.advance_ms(25);  // idle: next at 145
    auto_config(0, "strobe").mode.set("peak");
    // Setting the mode does not wake the idle tick: at 144 ms the input is still closed, and it
    // opens with the tick due at 145.
    scheduler.advance_ms(119);
    EXPECT_FALSE(backend->stream_open());
    scheduler.advance_ms(1);
    EXPECT_TRUE(backend->stream_open()) << "a peak trigger opens the audio input";
    // Closing the input by hand makes the next tick visible, as it opens it again; that now comes
    // after 25 ms, not 120.
    app->audio.stop_audio_peak_monitor();
    scheduler.advance_ms(24);
    EXPECT_FALSE(backend->stream_open());
    scheduler.advance_ms(1);
    EXPECT_TRUE(backend->stream_open());
}

TEST_F(EffectTriggersTest, CloseAndTheAppsEndCancelEveryTriggerTimer) {
    app->start();
    auto_config(0, "strobe").mode.set("bpm");
    auto_config(1, "scale").mode.set("bpm");
    scheduler.advance_ms(30);
    // At 30 ms the first pulses are still on, so close() has releases to cancel; without them the
    // checks below would prove nothing.
    ASSERT_GT(app->triggers.pending_releases(), 0u);
    app->close();
    EXPECT_EQ(app->triggers.pending_releases(), 0u);
    EXPECT_EQ(app->triggers.effect_trigger_after_id, 0u);
    EXPECT_EQ(scheduler.pending_timers(), 0u);

    app = make_app();
    app->start();
    // Long enough to be still waiting when the app is destroyed.
    app->triggers.trigger_effect_click(0, "strobe", 500);
    // No close() this time, so destruction alone has to cancel the tick and the release.
    app.reset();
    EXPECT_EQ(scheduler.pending_timers(), 0u);
    scheduler.advance_ms(1000);  // nothing left to run into a destroyed App
}

}  // namespace
}  // namespace orvane
