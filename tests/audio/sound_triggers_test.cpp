/*
 * Tests how polled input levels become fires of the random look and effect speeds on the fixtures.
 * The fixture class records the time of each fire while still running the real cue, and its poll()
 * sets the level, then the clock, then asks for one trigger step. The other tests cover the
 * mapping from peak to speed, its use on enabled fixtures and its run from the output monitor.
 */
#include "audio/sound_triggers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "playlist/trigger_rig.h"

namespace orvane {
namespace {

class SoundTriggersTest : public testing::TriggerTest {
protected:
    SoundTriggersTest() {
        // The original cue is kept and called from the wrapper, so a fire is both recorded and
        // carried out; without that call the look would not run.
        auto fire = app->sound.cue_random_main_style_motion;
        app->sound.cue_random_main_style_motion = [this, fire] {
            fired.push_back(now);
            fire();
        };
        app->sound.random_sound_peak_band.set("full");
        EXPECT_TRUE(app->audio.start_audio_peak_monitor());
    }

    // Levels polled at the given times (ms).
    void poll(std::initializer_list<std::pair<double, double>> steps) {
        for (const auto& [at, level] : steps) {
            feed_level(level);
            // The clock is set before the trigger step, because the wrapped cue reads it to record
            // the fire.
            now = at;
            app->sound.process_random_sound_peak_trigger(at);
        }
    }

    double now = 0.0;
    std::vector<double> fired;
};

TEST_F(SoundTriggersTest, RisingCrossingsFireTheRandomLookOutsideTheGate) {
    struct Case {
        double cooldown_s, release_s;
        std::initializer_list<std::pair<double, double>> steps;
        std::vector<double> want;
    };
    // The gate is the longest of cooldown, release and 50 ms, its end included: with 0.05 s and
    // 2.0 s the crossing at 1000 is dropped and the one at 2000 fires.
    for (const Case& c : std::initializer_list<Case>{
             {0.15, 0.131, {{10, 0.70}, {110, 0.60}, {210, 0.70}}, {10}},  // 0.60 is above 0.57
             {0.15, 0.131, {{10, 0.70}, {110, 0.55}, {210, 0.70}}, {10, 210}},
             {0.15, 0.131, {{10, 0.70}, {60, 0.55}, {110, 0.70}, {400, 0.70}}, {10}},  // inside, then lost
             {0.05, 2.0, {{0, 0.7}, {900, 0.1}, {1000, 0.7}, {1900, 0.1}, {2000, 0.7}}, {0, 2000}},
             {0.004, 0.01, {{0, 0.7}, {25, 0.1}, {49, 0.7}, {75, 0.1}, {100, 0.7}}, {0, 100}},  // gate 50 ms
             {0.004, 0.01, {{0, 0.7}, {25, 0.1}, {50, 0.7}}, {0, 50}},
         }) {
        app->sound.random_sound_peak_cooldown_s.set(c.cooldown_s);
        app->sound.random_sound_peak_release_s.set(c.release_s);
        // The last fire is forgotten because each case's times start again near 0. One silent poll
        // with the switch off then clears the over flag left by the case before.
        app->sound.random_sound_last_fire.reset();
        app->sound.randomize_effect_sound.set(false);
        poll({{0, 0.0}});
        app->sound.randomize_effect_sound.set(true);
        fired.clear();
        poll(c.steps);
        EXPECT_EQ(fired, c.want) << "cooldown " << c.cooldown_s << " release " << c.release_s;
    }
}

TEST_F(SoundTriggersTest, SwitchingOnOverALoudLevelFiresAndTheLookRuns) {
    feed_level(0.9);
    EXPECT_FALSE(app->sound.process_random_sound_peak_trigger(5));
    app->looks.toggle_randomize_effect_sound();
    EXPECT_EQ(app->status.get(), "Sound Random ON (audio peak trigger).");
    poll({{6, 0.9}});  // the first fire after start-up is not held back by the gate
    EXPECT_EQ(fired, std::vector<double>{6});
    EXPECT_TRUE(app->triggers.effect_peak_to_speed.get()) << "the random look ran with the switch on";

    poll({{300, 0.9}});
    EXPECT_EQ(fired.size(), 1u) << "still over: no new crossing";
    app->looks.toggle_randomize_effect_sound();
    EXPECT_FALSE(app->sound.process_random_sound_peak_trigger(310));  // off clears the over flag
    app->looks.toggle_randomize_effect_sound();
    // The level never fell, but the cleared flag makes 0.9 a new crossing, and 314 ms have passed
    // since the fire at 6.
    poll({{320, 0.9}});
    EXPECT_EQ(fired, (std::vector<double>{6, 320}));
}

TEST_F(SoundTriggersTest, AStoppedInputReadsSilence) {
    app->sound.randomize_effect_sound.set(true);
    feed_level(0.9);
    app->audio.stop_audio_peak_monitor();
    // The step returns true with the switch on although nothing fires, so the fires are checked
    // apart from it.
    EXPECT_TRUE(app->sound.process_random_sound_peak_trigger(10));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(live_band_level(app->audio, "full"), 0.0);
}

TEST(PeakSpeed, RisesFromTwoAboveTheThreshold) {
    struct Case {
        double level, threshold;
        int want;
    };
    // The speed is 2 + 253 * (level - threshold) / (1 - threshold) as a whole number: 0.7 over
    // 0.62 gives 2 + 253 * 0.2105 = 55.3, so 55. Level and threshold both at 1.0 give 2, not 0 /
    // 0.
    for (const Case& c : std::initializer_list<Case>{{0.62, 0.62, 2},
                                                     {0.3, 0.62, 2},
                                                     {1.0, 0.62, 255},
                                                     {0.7, 0.62, 55},
                                                     {1.5, 0.62, 255},
                                                     {NAN, 0.62, 2},
                                                     {0.25, NAN, 2},  // no threshold: 0.25
                                                     {0.5, NAN, 86},
                                                     {1.0, 1.0, 2},
                                                     {0.5, 0.0, 127}}) {  // threshold at least 0.01
        EXPECT_EQ(peak_speed(c.level, c.threshold), c.want) << c.level << " over " << c.threshold;
    }
}

TEST_F(SoundTriggersTest, PeakToSpeedSetsEnabledFixturesOnlyWhileSwitchedOn) {
    app->audio.stop_audio_peak_monitor();
    app->sound.apply_peak_to_effects();
    EXPECT_FALSE(backend->stream_open()) << "switched off, it opens nothing";

    app->triggers.effect_peak_to_speed.set(true);
    fixture(2).enabled.set(false);
    fixture(2).set("effect_speed", 77);
    app->sound.apply_peak_to_effects();
    ASSERT_TRUE(backend->stream_open());
    // The call above opened the stream, so the level is fed only now and a second call applies it.
    feed_level(1.0);
    app->sound.apply_peak_to_effects();
    for (int f : {0, 1, 3}) EXPECT_EQ(fixture(f).get("effect_speed"), 255) << f;
    EXPECT_EQ(fixture(2).get("effect_speed"), 77);

    feed_level(0.7);
    app->output.start_output();
    app->output.toggle_arm();
    // Counted after arming, so the difference holds only what the change of speed from 255 to 55
    // sends.
    const long long sent = app->output.packet_count();
    app->sound.apply_peak_to_effects();
    EXPECT_EQ(fixture(0).get("effect_speed"), 55);
    EXPECT_EQ(app->output.packet_count(), sent + 1) << "one frame, live";
    app->output.stop_output();
}

TEST_F(SoundTriggersTest, TheOutputMonitorRunsPeakToSpeed) {
    app->triggers.effect_peak_to_speed.set(true);
    feed_level(1.0);
    app->output.schedule_monitor(250);
    // Advancing the test's scheduler runs the monitor's step without a real wait.
    scheduler.advance_ms(250);
    EXPECT_EQ(fixture(0).get("effect_speed"), 255);
    app->output.cancel_monitor();
}

}  // namespace
}  // namespace orvane
