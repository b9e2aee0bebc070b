/*
 * Checks the block analysis with generated tones whose levels can be worked out by hand.
 * block_levels turns samples and settings into a full level, three band levels and a duration,
 * envelope_step moves earlier levels towards new ones over a duration, and analyse_block does both
 * in one call. The envelope tests hold the running levels themselves and pass each result back in
 * as the starting point of the next block. Tones that fit a whole number of cycles into the block
 * keep their energy in one bin, which is what lets the band edges be pinned exactly.
 */
#include "audio/block_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <vector>

namespace orvane {
namespace {

// Comes to 0.7135, below 1, so a full-scale tone can be measured without meeting the upper limit.
constexpr double DEFAULT_FULL = 0.7 * 1.0192857142857144;  // gain × master gain, curve 1

// Returned by value, so a test that changes its copy leaves the other tests' settings alone.
AnalysisSettings defaults() {
    return default_analysis_settings();
}

// Starts at a crest, so the block's peak is exactly the amplitude.
std::vector<float> tone(double hz, std::size_t n, double amplitude = 1.0) {
    std::vector<float> block(n);
    for (std::size_t i = 0; i < n; ++i) {
        block[i] = static_cast<float>(
            amplitude * std::cos(2.0 * std::numbers::pi * hz * static_cast<double>(i) / AUDIO_SAMPLE_RATE));
    }
    return block;
}

TEST(BlockLevels, FullScaleKilohertzSineLightsTheMidBand) {
    // One workspace serves all three lengths, so a result that depended on what a longer block
    // left behind would show here.
    AnalysisWorkspace work;
    for (std::size_t n : {512u, 1024u, 441u}) {  // 441 takes the odd-length transform
        const BlockLevels got = block_levels(tone(1000, n), defaults(), work);
        EXPECT_NEAR(got.levels.full, DEFAULT_FULL, 1e-9) << n;
        // The band reads 1 while the full level reads 0.7135, so a band is not bounded by the full
        // level.
        EXPECT_DOUBLE_EQ(got.levels.mid, 1.0) << n;
        EXPECT_LT(got.levels.low, 0.5) << n;
        EXPECT_LT(got.levels.high, 0.5) << n;
        // 441 samples last 10 ms and are reported as such; the 20 ms given for very short blocks
        // further down is a substitute, not a lower limit.
        EXPECT_DOUBLE_EQ(got.duration_s, static_cast<double>(n) / AUDIO_SAMPLE_RATE) << n;
    }
    // 441 samples hold exactly ten cycles: no leakage, the other bands stay dark.
    const BlockLevels exact = block_levels(tone(1000, 441), defaults(), work);
    EXPECT_LT(exact.levels.low, 1e-4);
    EXPECT_LT(exact.levels.high, 1e-4);
}

TEST(BlockLevels, EachBandTakesItsOwnTone) {
    AnalysisWorkspace work;
    struct Case {
        double hz;
        // A pointer to member lets the loop compare the expected band with the other two without a
        // branch for each band.
        double BandLevels::*band;
    };
    for (const Case& c : {Case{60, &BandLevels::low}, Case{1000, &BandLevels::mid}, Case{8000, &BandLevels::high}}) {
        const BandLevels got = block_levels(tone(c.hz, 2048), defaults(), work).levels;
        for (double BandLevels::*other : {&BandLevels::low, &BandLevels::mid, &BandLevels::high}) {
            if (other != c.band) {
                EXPECT_GT(got.*c.band, got.*other) << c.hz;
            }
        }
    }
    // Above 12 kHz only the full level moves.
    const BandLevels high = block_levels(tone(15000, 2048), defaults(), work).levels;
    EXPECT_NEAR(high.full, DEFAULT_FULL, 1e-9);
    EXPECT_LT(high.high, 0.1);
}

TEST(BlockLevels, GainMasterGainAndCurveAreClampedBeforeUse) {
    AnalysisWorkspace work;
    struct Case {
        double gain, master, curve, amplitude, want;
    };
    for (const Case& c : std::initializer_list<Case>{
             {1.0, 1.0, 1.0, 0.5, 0.5},
             {100.0, 1.0, 1.0, 0.01, 0.2},  // gain stops at 20
             {20.0, 9.0, 1.0, 0.01, 0.6},   // master gain stops at 3
             {0.0, 1.0, 1.0, 0.5, 0.05},    // gain at least 0.1
             {1.0, -0.5, 1.0, 1.0, 0.0},    // a negative master gain silences
             {1.0, 1.0, 2.0, 0.5, 0.25},    // curve
             {1.0, 1.0, 9.0, 0.5, 0.125},   // curve stops at 3
             {1.0, 1.0, 0.1, 0.25, std::pow(0.25, 0.6)},
             {20.0, 3.0, 1.0, 1.0, 1.0},  // the level never passes 1
         }) {
        AnalysisSettings s = defaults();
        s.gain = c.gain;
        s.master_gain = c.master;
        s.curve = c.curve;
        const BlockLevels got = block_levels(tone(1000, 512, c.amplitude), s, work);
        // Looser than the 1e-9 used elsewhere because samples are floats: 0.01 is stored about
        // 2e-10 off, and a gain of 20 raises that to about 4.5e-9.
        EXPECT_NEAR(got.levels.full, c.want, 1e-6) << c.gain << " " << c.master << " " << c.curve;
    }
}

TEST(BlockLevels, UnreadableBlocksAreSilenceAndShortOnesSkipTheSpectrum) {
    AnalysisWorkspace work;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> with_nan = tone(1000, 512);
    with_nan[100] = nan;
    std::vector<float> with_inf = tone(1000, 512);
    with_inf[3] = -inf;
    // A single NaN or infinite sample silences the whole block, not just that sample.
    for (const std::vector<float>& block : {std::vector<float>{}, with_nan, with_inf, std::vector<float>(512, 0.0f)}) {
        const BandLevels got = block_levels(block, defaults(), work).levels;
        EXPECT_EQ(got.full, 0.0);
        EXPECT_EQ(got.low + got.mid + got.high, 0.0);
    }
    // An empty block would last 0 s; 20 ms is reported instead, so the envelope still has time to
    // move.
    EXPECT_DOUBLE_EQ(block_levels({}, defaults(), work).duration_s, 0.02);

    // 16 samples are too few for a spectrum, so each band copies the full level. Their real
    // length, about 0.36 ms, is replaced by 20 ms as well.
    const BlockLevels shortest = block_levels(tone(1000, 16), defaults(), work);
    EXPECT_NEAR(shortest.levels.full, DEFAULT_FULL, 1e-9);
    EXPECT_EQ(shortest.levels.low, shortest.levels.full);
    EXPECT_EQ(shortest.levels.mid, shortest.levels.full);
    EXPECT_EQ(shortest.levels.high, shortest.levels.full);
    EXPECT_DOUBLE_EQ(shortest.duration_s, 0.02);
    const BandLevels enveloped = analyse_block(tone(1000, 16), defaults(), BandLevels{}, work);
    // Starting from zero with a 6 ms attack, 20 ms covers 1 - exp(-3.33), about 0.964 of the way,
    // so the full level reaches about 0.688.
    EXPECT_NEAR(enveloped.full, DEFAULT_FULL * (1.0 - std::exp(-0.02 / 0.006)), 1e-12);

    // Samples so large the transform overflows: every band falls back to the full level.
    const BandLevels huge = block_levels(std::vector<float>(512, 3e38f), defaults(), work).levels;
    // 3e38 still fits in a float, so the block counts as readable and loud, unlike the infinite
    // sample above, which reads as silence.
    EXPECT_EQ(huge.full, 1.0);
    EXPECT_EQ(huge.low, 1.0);
    EXPECT_EQ(huge.high, 1.0);

    // Durations are kept to 200 ms at most.
    EXPECT_DOUBLE_EQ(block_levels(tone(1000, 20000), defaults(), work).duration_s, 0.2);
}

TEST(BlockLevels, SplitsKeepTwentyHertzApart) {
    AnalysisWorkspace work;
    AnalysisSettings s = defaults();
    s.low_mid_hz = 1000;
    s.mid_high_hz = 1010;  // moves to 1020
    // 4410 samples: bins sit exactly 10 Hz apart.
    const BandLevels at_1010 = block_levels(tone(1010, 4410), s, work).levels;
    // With the upper split left at 1010 this tone would sit on the edge and count as high; mid
    // shows that the split moved.
    EXPECT_DOUBLE_EQ(at_1010.mid, 1.0);
    EXPECT_LT(at_1010.high, 1e-3);
    const BandLevels at_1020 = block_levels(tone(1020, 4410), s, work).levels;
    EXPECT_DOUBLE_EQ(at_1020.high, 1.0);
    EXPECT_LT(at_1020.mid, 1e-3);

    // Splits out of range are clamped: 10 Hz reads as 40, so a 30 Hz tone is low.
    s.low_mid_hz = 10;
    // Also out of range, but the 30 Hz tone only tests the lower split; nothing here pins where
    // the upper one stops.
    s.mid_high_hz = 50000;
    const BandLevels at_30 = block_levels(tone(30, 4410), s, work).levels;
    EXPECT_DOUBLE_EQ(at_30.low, 1.0);
}

// Each band includes its lower edge and excludes its upper one: low is 20 up to 200, mid 200 up to
// 4000, high 4000 up to 12000.
TEST(BlockLevels, ABinOnAnEdgeBelongsToTheBandAboveIt) {
    AnalysisWorkspace work;
    AnalysisSettings s = defaults();
    s.low_mid_hz = 200;
    s.mid_high_hz = 4000;
    struct Case {
        double hz;
        const char* band;  // nullptr: above the high band, in the full level only
    };
    // 4410 samples: bins sit exactly 10 Hz apart, so each tone is one bin.
    for (const Case& c : {Case{20, "low"}, Case{190, "low"}, Case{200, "mid"}, Case{3990, "mid"}, Case{4000, "high"},
                          Case{11990, "high"}, Case{12000, nullptr}}) {
        const BandLevels got = block_levels(tone(c.hz, 4410), s, work).levels;
        EXPECT_NEAR(got.full, DEFAULT_FULL, 1e-9) << c.hz;
        for (const char* band : {"low", "mid", "high"}) {
            // The null check must come first, since building or comparing a string_view from a
            // null pointer is undefined.
            if (c.band && std::string_view(band) == c.band) {
                EXPECT_DOUBLE_EQ(band_level(got, band), 1.0) << c.hz << " Hz in " << band;
            } else {
                EXPECT_LT(band_level(got, band), 1e-3) << c.hz << " Hz in " << band;
            }
        }
    }
}

TEST(Envelope, SettlesOnASineAndDecaysWithTheReleaseConstant) {
    AnalysisWorkspace work;
    const std::size_t n = 1024;
    const double block_s = static_cast<double>(n) / AUDIO_SAMPLE_RATE;
    BandLevels e;
    // 40 blocks of about 23 ms make 0.93 s, more than 150 attack constants, so nothing measurable
    // of the climb is left.
    for (int i = 0; i < 40; ++i) e = analyse_block(tone(1000, n), defaults(), e, work);
    EXPECT_NEAR(e.full, 0.7135, 5e-5);
    EXPECT_DOUBLE_EQ(e.mid, 1.0);

    const BandLevels loud = e;
    const std::vector<float> silence(n, 0.0f);
    for (int k = 1; k <= 20; ++k) {
        const BandLevels before = e;
        e = analyse_block(silence, defaults(), e, work);
        // Computed from the loud level in one go rather than from the block before, so the 20
        // steps must add up to one exponential. One block leaves about 0.838 of the level, twenty
        // about 0.029.
        const double factor = std::exp(-static_cast<double>(k) * block_s / 0.131);
        EXPECT_NEAR(e.full, loud.full * factor, 1e-12) << k;
        EXPECT_NEAR(e.mid, loud.mid * factor, 1e-12) << k;
        EXPECT_LT(e.full, before.full);
    }

    // Unreadable time constants fall back to 20 ms attack and 180 ms release.
    AnalysisSettings broken = defaults();
    broken.attack_ms = std::numeric_limits<double>::quiet_NaN();
    broken.release_ms = std::numeric_limits<double>::quiet_NaN();
    // Half an attack constant passes, so the level climbs to 1 - exp(-0.5), about 0.393.
    const BandLevels up = envelope_step(BandLevels{}, {1, 1, 1, 1}, 0.01, broken);
    EXPECT_NEAR(up.full, 1.0 - std::exp(-0.01 / 0.020), 1e-12);
    const BandLevels down = envelope_step({1, 1, 1, 1}, BandLevels{}, 0.01, broken);
    EXPECT_NEAR(down.low, std::exp(-0.01 / 0.180), 1e-12);
}

TEST(Envelope, NegativeMasterGainSilencesEveryBand) {
    AnalysisWorkspace work;
    BandLevels e;
    for (int i = 0; i < 20; ++i) e = analyse_block(tone(1000, 1024), defaults(), e, work);
    AnalysisSettings muted = defaults();
    muted.master_gain = -0.5;
    // The tone goes on at full scale, so only the gain can bring the levels down. 200 blocks last
    // about 4.6 s, or 35 release constants, which leaves about 4e-16 of each level; around 160
    // blocks would be too close to the 1e-12 bound.
    for (int i = 0; i < 200; ++i) e = analyse_block(tone(1000, 1024), muted, e, work);
    EXPECT_LT(e.full + e.low + e.mid + e.high, 1e-12);
}

TEST(BandLevel, NamesAreTrimmedAndLowerCasedAndUnknownReadsFull) {
    // Fields are in the order full, low, mid, high. All four values differ, so a mixed-up band
    // cannot pass.
    const BandLevels levels{0.4, 0.1, 0.2, 0.3};
    struct Case {
        const char* name;
        double want;
    };
    for (const Case& c : {Case{"low", 0.1}, Case{" MID ", 0.2}, Case{"High\n", 0.3}, Case{"full", 0.4},
                          Case{"bass", 0.4}, Case{"", 0.4}}) {
        EXPECT_EQ(band_level(levels, c.name), c.want) << c.name;
    }
}

}  // namespace
}  // namespace orvane
