/*
 * Checks how the global tempo is set, turned into beat lengths and derived from taps. Typed values
 * pass through set_global_bpm, which limits and rounds them, while the beat functions read the
 * stored tempo and apply limits of their own. Taps are stored with their clock times, and the
 * intervals between them give the tempo. The scheduler supplies that clock, so tests space taps by
 * advancing it.
 */
#include "playlist/tempo.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace orvane {
namespace {

using TempoTest = testing::AppTest;

TEST_F(TempoTest, SetGlobalBpmClampsRoundsAndKeepsTheTempoForNoNumber) {
    struct Case {
        Json in;
        double want;
    };
    // The cases share one tempo, so their order matters: "fast" and null keep the 95.5 set by the
    // case before them. The value true counts as 1 and is raised to 30.
    for (const Case& c : std::initializer_list<Case>{{128.456, 128.46},
                                                     {12, 30.0},
                                                     {1000, 300.0},
                                                     {"95.5", 95.5},
                                                     {"fast", 95.5},
                                                     {nullptr, 95.5},
                                                     {120.125, 120.12},  // an exact half goes to the even neighbour
                                                     {true, 30.0}}) {
        EXPECT_EQ(app->tempo.set_global_bpm(c.in), c.want) << c.in.dump();
        EXPECT_EQ(app->tempo.global_bpm.get(), c.want);
    }
    // Called without an application there is no current tempo to keep, so text that is no number
    // gives 120 or the fallback passed in.
    EXPECT_EQ(Tempo::_clamp_bpm("x"), 120.0);
    EXPECT_EQ(Tempo::_clamp_bpm("x", 40.0), 40.0);
    EXPECT_EQ(Tempo::_clamp_bpm(301.5), 300.0);
}

// A beat rounded to whole milliseconds drifts off the tempo by the rounding every step.
TEST_F(TempoTest, BeatsAreExactMilliseconds) {
    struct Case {
        double bpm;
        Json beats;
        double effect_ms, playlist_ms;
    };
    // Effects stop at 16 beats and playlists at 64. At 30 BPM a beat is 2000 ms, so 64 beats give
    // 32000 and 128000. Fewer than 0.25 beats count as 0.25: at 300 BPM, 0.1 gives 200 * 0.25 = 50
    // ms. Text that is no number counts as one beat.
    for (const Case& c : std::initializer_list<Case>{{120, 1.0, 500, 500},
                                                     {120, 0.25, 125, 125},
                                                     {120, 16, 8000, 8000},
                                                     {120, 32, 8000, 16000},
                                                     {120, "abc", 500, 500},
                                                     {300, 0.1, 50, 50},
                                                     {140, 1.0, 60000.0 / 140, 60000.0 / 140},
                                                     {174, 1.0, 60000.0 / 174, 60000.0 / 174},
                                                     {128, 1.0, 468.75, 468.75},
                                                     {30, 64, 32000, 128000},
                                                     {1000, 1.0, 200, 200},  // typed past the field's limit
                                                     {240, 0.3125, 78.125, 78.125},
                                                     {160, 0.25, 93.75, 93.75},
                                                     {160, 1.5, 562.5, 562.5},
                                                     {96, 0.3, 187.5, 187.5}}) {
        // Setting the field directly goes round the limit in set_global_bpm, so 1000 BPM reaches
        // the beat functions, which must treat it as 300.
        app->tempo.global_bpm.set(c.bpm);
        EXPECT_DOUBLE_EQ(app->tempo.effect_beat_ms(c.beats), c.effect_ms) << c.bpm << " " << c.beats.dump();
        EXPECT_DOUBLE_EQ(app->tempo.playlist_beat_ms(c.beats), c.playlist_ms) << c.bpm << " " << c.beats.dump();
    }
}

class TapTempoTest : public testing::AppTest {
protected:
    // Taps at the given gaps (seconds) after a first tap; returns the tempo after each.
    std::vector<double> taps(std::initializer_list<double> gaps) {
        // The result has one entry more than the gaps. Stored taps are not cleared here, so a
        // second call continues the previous series unless the test clears it or pauses long
        // enough.
        std::vector<double> out;
        app->tempo.tap_bpm();
        out.push_back(app->tempo.global_bpm.get());
        for (double gap : gaps) {
            scheduler.advance_ms(gap * 1000.0);
            app->tempo.tap_bpm();
            out.push_back(app->tempo.global_bpm.get());
        }
        return out;
    }
};

TEST_F(TapTempoTest, FourTapsHalfASecondApartSetOneHundredTwenty) {
    app->tempo.global_bpm.set(90.0);
    // One tap has no interval and leaves 90. The second gives 60 / 0.5 = 120.
    EXPECT_EQ(taps({0.5, 0.5, 0.5}), (std::vector<double>{90.0, 120.0, 120.0, 120.0}));
    EXPECT_EQ(app->status.get(), "Global tempo set: 120.00 BPM");
}

TEST_F(TapTempoTest, APauseStartsANewSeriesThatChangesNothingOnItsOwn) {
    taps({0.5, 0.5});
    app->tempo.global_bpm.set(77.0);
    const std::string status = app->status.get();
    // Longer than the 2.5 s after which a series ends, so the next tap stands alone. The tap 400
    // ms later gives 60 / 0.4 = 150, with no trace of the old half-second gaps.
    scheduler.advance_ms(2600);
    app->tempo.tap_bpm();
    EXPECT_EQ(app->tempo.global_bpm.get(), 77.0);
    EXPECT_EQ(app->tempo.tap_times.size(), 1u);
    EXPECT_EQ(app->status.get(), status);
    scheduler.advance_ms(400);
    app->tempo.tap_bpm();
    EXPECT_EQ(app->tempo.global_bpm.get(), 150.0);
}

TEST_F(TapTempoTest, IntervalsOutsideTheWindowAreIgnored) {
    app->tempo.global_bpm.set(100.0);
    // A gap of 2.2 s is too long to count as a beat but too short to end the series, which takes
    // more than 2.5 s.
    EXPECT_EQ(taps({2.2, 2.2, 2.2}).back(), 100.0);     // one series, every interval above 2.0 s
    EXPECT_EQ(taps({0.05, 0.05, 0.05}).back(), 100.0);  // bounces
    // Without clearing, the taps above would still belong to the series being measured.
    app->tempo.tap_times.clear();
    EXPECT_EQ(taps({0.1}).back(), 300.0);  // 600 BPM is clamped
    app->tempo.tap_times.clear();
    // Bounces between real beats leave the real intervals.
    EXPECT_EQ(taps({0.5, 0.05, 0.5}).back(), 120.0);
}

// Both edges, 0.08 s and 2.0 s, belong to the window. The difference of two clock readings in
// seconds can fall a hair outside an edge, so the comparison needs some tolerance. An interval
// wrongly ignored would leave the tempo at 100.
TEST_F(TapTempoTest, IntervalsOnTheWindowEdgesCountWhateverTheClockReads) {
    struct Case {
        double first_tap_ms, gap_s, want;
    };
    for (const Case& c : std::initializer_list<Case>{{3200, 0.08, 300.0},  // 750 BPM, clamped
                                                     {8400, 0.08, 300.0},
                                                     {1100, 2.0, 30.0},
                                                     {5300, 2.0, 30.0}}) {
        app->tempo.tap_times.clear();
        app->tempo.global_bpm.set(100.0);
        scheduler.advance_ms(c.first_tap_ms - scheduler.monotonic_ms());
        EXPECT_EQ(taps({c.gap_s}).back(), c.want) << c.first_tap_ms << " ms, gap " << c.gap_s << " s";
    }
}

TEST_F(TapTempoTest, APauseOfExactlyTheResetTimeKeepsTheSeries) {
    scheduler.advance_ms(1400);
    // A plain comparison with 2.5 would take this pause as too long and leave a single tap instead
    // of three.
    taps({0.5, 2.5});  // 1.9 s and 4.4 s: 2.5000000000000004 s apart as reals
    EXPECT_EQ(app->tempo.tap_times.size(), 3u);
}

TEST_F(TapTempoTest, ANinthTapDropsTheFirst) {
    // Eight stored taps hold seven intervals, here all 0.5 s. With the first gap still included,
    // the mean would be 4.5 / 8 = 0.5625 s, or about 106.67 BPM.
    taps({1.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});  // 9 taps; the 1.0 s gap falls out
    EXPECT_EQ(app->tempo.tap_times.size(), 8u);
    EXPECT_EQ(app->tempo.global_bpm.get(), 120.0);
}

}  // namespace
}  // namespace orvane
