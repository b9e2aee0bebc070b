// Effects pulsed by peaks of the sound input.
#include <gtest/gtest.h>

#include "playlist/effect_triggers.h"
#include "playlist/trigger_rig.h"

namespace orvane {
namespace {

class PeakTriggersTest : public testing::TriggerTest {
protected:
    PeakTriggersTest() {
        EffectAutoConfig& strobe = auto_config(0, "strobe");
        strobe.mode.set("peak");
        strobe.peak_band.set("full");
        app->triggers.schedule_tick(25);
        scheduler.advance_ms(25);  // the first tick opens the input
    }

    // Each level is fed and held for hold_ms of ticks.
    void play(std::initializer_list<double> levels, double hold_ms) {
        for (double level : levels) {
            feed_level(level);
            scheduler.advance_ms(hold_ms);
        }
    }
    std::size_t fires() const { return press_times("effect_trigger:0:strobe:piano").size(); }
};

TEST_F(PeakTriggersTest, RisingEdgesWithHysteresisAndCooldownDecideEachFire) {
    struct Case {
        std::initializer_list<double> levels;
        double cooldown_s;
        double hold_ms;
        std::size_t want;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{0.2, 0.4, 0.32, 0.4}, 0.05, 50, 1},  // 0.32 is not at or below 0.30
             {{0.2, 0.4, 0.29, 0.4}, 0.05, 50, 2},
             {{0.2, 0.4, 0.29, 0.4}, 0.25, 50, 1},                 // inside the cooldown
             {{0.2, 0.4, 0.29, 0.4, 0.4, 0.4, 0.4}, 0.25, 50, 1},  // ... and not remembered after it
             {{0.2, 0.4, 0.29, 0.4}, 0.06, 25, 1},
             {{0.2, 0.4, 0.29, 0.4}, 0.05, 25, 2},  // a cooldown just passed fires
         }) {
        presses.clear();
        auto_config(0, "strobe").peak_cooldown_s.set(c.cooldown_s);
        auto_config(0, "strobe").last_fire_ms.reset();
        play({0.0}, 6000);
        play(c.levels, c.hold_ms);
        EXPECT_EQ(fires(), c.want) << "cooldown " << c.cooldown_s << " hold " << c.hold_ms;
    }
}

TEST_F(PeakTriggersTest, APulseHoldsTheSwitchForItsClampedRelease) {
    struct Case {
        double release_s, want_ms;
    };
    for (const Case& c : std::initializer_list<Case>{{0.08, 80}, {0.01, 25}, {2.5, 2500}, {9.0, 7000}}) {
        auto_config(0, "strobe").release_s.set(c.release_s);
        play({0.0}, 8000);
        feed_level(0.9);
        scheduler.advance_ms(0);  // the rise wakes the triggers at once
        const double fired = press_times("effect_trigger:0:strobe:piano").back();
        scheduler.advance_ms(fired + c.want_ms - 1 - scheduler.monotonic_ms());
        EXPECT_TRUE(on(0, "strobe")) << c.release_s;
        scheduler.advance_ms(1);
        EXPECT_FALSE(on(0, "strobe")) << c.release_s;
    }
}

// A release longer than the cooldown: each new peak holds the switch for the whole
// release from itself, instead of being cut short by the previous peak's release.
TEST_F(PeakTriggersTest, ANewPeakRearmsTheReleaseOfTheLastOne) {
    auto_config(0, "strobe").release_s.set(0.5);
    auto_config(0, "strobe").peak_cooldown_s.set(0.05);
    play({0.9}, 50);
    const double first = press_times("effect_trigger:0:strobe:piano").front();
    play({0.1, 0.9}, 100);
    ASSERT_EQ(fires(), 2u);
    const double second = press_times("effect_trigger:0:strobe:piano").back();
    scheduler.advance_ms(first + 500 - scheduler.monotonic_ms());
    EXPECT_TRUE(on(0, "strobe")) << "the first release was dropped";
    scheduler.advance_ms(second + 500 - 1 - scheduler.monotonic_ms());
    EXPECT_TRUE(on(0, "strobe"));
    scheduler.advance_ms(1);
    EXPECT_FALSE(on(0, "strobe"));
    EXPECT_EQ(app->triggers.pending_releases(), 0u);
}

TEST_F(PeakTriggersTest, ALevelRisingThroughTheThresholdFiresWithoutWaitingForTheTick) {
    struct Case {
        const char* band;
        double threshold;
        double level;
        bool fires;
    };
    // Fed levels read on the full band only (the others read 0, see TriggerTest).
    for (const Case& c : std::initializer_list<Case>{{"full", 0.35, 0.9, true},
                                                     {"full", 0.35, 0.3, false},
                                                     {"full", 0.8, 0.9, true},
                                                     {"low", 0.35, 0.9, false}}) {
        EffectAutoConfig& strobe = auto_config(0, "strobe");
        strobe.peak_band.set(c.band);
        strobe.peak_threshold.set(c.threshold);
        strobe.last_fire_ms.reset();
        play({0.0}, 6000);  // a tick has heard the new threshold
        presses.clear();
        const double fed = scheduler.monotonic_ms();
        feed_level(c.level);
        scheduler.advance_ms(0);
        ASSERT_EQ(fires(), c.fires ? 1u : 0u) << c.band << " " << c.threshold << " " << c.level;
        if (c.fires) {
            EXPECT_EQ(press_times("effect_trigger:0:strobe:piano").front(), fed);
        }
    }
}

TEST_F(PeakTriggersTest, TheFirstPeakAfterStartUpIsNotHeldBack) {
    // The tick at 50 ms is well inside the 250 ms cooldown counted from time 0.
    feed_level(0.9);
    scheduler.advance_ms(25);
    EXPECT_EQ(fires(), 1u);
}

TEST_F(PeakTriggersTest, DisabledFixturesAndStoppedInputsNeverFire) {
    fixture(0).enabled.set(false);
    play({0.1, 0.9}, 100);
    EXPECT_EQ(fires(), 0u);
    EXPECT_FALSE(on(0, "strobe"));

    // The last level heard was loud; with the input stopped it reads 0 and fires nothing.
    app->audio.stop_audio_peak_monitor();
    app->audio.use_backend(nullptr);  // no audio layer: the tick cannot reopen it
    auto_config(1, "scale").mode.set("peak");
    auto_config(1, "scale").peak_band.set("full");
    fixture(0).enabled.set(true);
    scheduler.advance_ms(500);
    EXPECT_EQ(fires(), 0u);
    EXPECT_TRUE(press_times("effect_trigger:1:scale:piano").empty());
}

}  // namespace
}  // namespace orvane
