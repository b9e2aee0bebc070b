// The analysis of a stream's blocks at the rates and block sizes devices run at: a sine
// in each band reads in that band, a kick track pulses the low band once per beat, and
// levels, release and an offset behave the same at every rate and block size.
#include "audio/stream_analysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace orvane {
namespace {

constexpr double PI = std::numbers::pi;

// Sample rate in Hz and block length in samples; formats() crosses four rates with three lengths,
// so a test that loops over it covers 12 pairs.
struct Format {
    double rate;
    std::size_t block;
};

std::vector<Format> formats() {
    std::vector<Format> out;
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0}) {
        for (std::size_t block : {64u, 256u, 1024u}) out.push_back({rate, block});
    }
    return out;
}

// A kick: a sine falling from 110 to 45 Hz over 120 ms, decaying.
double kick(double t) {
    if (t < 0 || t > 0.12) return 0.0;
    const double phase = 2 * PI * (45 * t + (110 - 45) * 0.03 * (1 - std::exp(-t / 0.03)));
    // The phase is the integral of the pitch 45 + 65 * exp(-t / 0.03) Hz, since multiplying a
    // moving pitch by t would sweep wrongly. At the cut-off of 0.12 s the decay has brought the
    // amplitude down to exp(-2.4), about 0.09.
    return std::sin(phase) * std::exp(-t / 0.05);
}

// One stream's analysis, fed a signal block by block, with unit gains.
class Stream {
public:
    explicit Stream(Format format) : format_(format) {
        // The settings stay reachable through settings_, so a test can change the gain or the
        // times after construction, even between two calls of play().
        settings_->gain = 1.0;
        settings_->master_gain = 1.0;
        settings_->curve = 1.0;
        analysis_ = std::make_unique<StreamAnalysis>(settings_, levels_, levels_->begin_stream());
    }
    // Feeds seconds of signal(t); after every block, on_block(levels, t at its end).
    void play(double seconds, const std::function<double(double)>& signal,
              const std::function<void(const BandLevels&, double)>& on_block = {}) {
        std::vector<float> block(format_.block);
        // Rounded up to whole blocks, so a signal may run a little longer than asked: 0.4 s at
        // 44100 Hz is 17640 samples, which takes 18 blocks of 1024, or 0.418 s.
        const auto blocks = static_cast<long>(std::ceil(seconds * format_.rate / static_cast<double>(format_.block)));
        for (long b = 0; b < blocks; ++b) {
            // The sample count runs on from one play() to the next, so t does not restart at 0. A
            // signal that must begin at its own zero subtracts now(), taken just before the call.
            for (float& sample : block) sample = static_cast<float>(signal(static_cast<double>(at_++) / format_.rate));
            analysis_->on_block(block, format_.rate);
            // The count already stands past the block here, so the time passed on is that of the
            // block's end.
            if (on_block) on_block(levels_->read().bands, static_cast<double>(at_) / format_.rate);
        }
    }
    BandLevels levels() { return levels_->read().bands; }
    double now() const { return static_cast<double>(at_) / format_.rate; }
    std::shared_ptr<SharedAnalysisSettings> settings_ = std::make_shared<SharedAnalysisSettings>();

private:
    Format format_;
    std::shared_ptr<PublishedLevels> levels_ = std::make_shared<PublishedLevels>();
    std::unique_ptr<StreamAnalysis> analysis_;
    long at_ = 0;
};

std::string name_of(Format f) {
    return std::to_string(static_cast<int>(f.rate)) + " Hz / " + std::to_string(f.block);
}

TEST(StreamAnalysis, ASineInEachBandReadsInThatBandAtEveryRateAndBlockSize) {
    struct Case {
        double hz;
        // A pointer to member picks the band, so one loop can compare the expected band with the
        // two others.
        double BandLevels::*band;
        const char* name;
    };
    const Case cases[] = {{40, &BandLevels::low, "low"},   {80, &BandLevels::low, "low"},
                          {110, &BandLevels::low, "low"},  {1000, &BandLevels::mid, "mid"},
                          {1800, &BandLevels::mid, "mid"}, {8000, &BandLevels::high, "high"}};
    for (const Format f : formats()) {
        for (const Case& c : cases) {
            Stream stream(f);
            stream.play(0.4, [&](double t) { return 0.5 * std::sin(2 * PI * c.hz * t); });
            const BandLevels got = stream.levels();
            for (double BandLevels::*other : {&BandLevels::low, &BandLevels::mid, &BandLevels::high}) {
                if (other == c.band) continue;
                EXPECT_GT(got.*c.band, 2 * (got.*other)) << c.hz << " Hz as " << c.name << " at " << name_of(f);
            }
            // A sine of amplitude 0.5 has to read above 0.6 in its band, so a band level is not on
            // the scale of the sample peak, which the full level follows in the release test
            // below.
            EXPECT_GT(got.*c.band, 0.6) << c.hz << " Hz at " << name_of(f);
        }
    }
}

// Rising crossings of 0.62 on a band, with 0.1 hysteresis: the sound trigger's rule.
int pulses(Stream& stream, double BandLevels::*band, double seconds, const std::function<double(double)>& signal) {
    int count = 0;
    // Each call starts with the flag down, so a level already at 0.62 or more after the first
    // block counts as a pulse. Between 0.52 and 0.62 the flag keeps its state: 0.65, 0.55, 0.65 is
    // one pulse, and 0.65, 0.50, 0.65 is two.
    bool over = false;
    stream.play(seconds, signal, [&](const BandLevels& levels, double) {
        const double level = levels.*band;
        if (!over && level >= 0.62) {
            over = true;
            ++count;
        } else if (over && level <= 0.52) {
            over = false;
        }
    });
    return count;
}

double beats_at(double bpm, double t) {
    // At 174 BPM, the fastest used here, a beat lasts 0.345 s, well over the 0.12 s of a kick, so
    // no kick is cut off by the next.
    const double beat = 60.0 / bpm;
    return kick(std::fmod(t, beat));
}

TEST(StreamAnalysis, AKickTrackPulsesTheLowBandOncePerBeatAtEveryRateAndBlockSize) {
    for (const Format f : formats()) {
        for (double bpm : {95.0, 128.0, 174.0}) {
            Stream low(f);
            // Kicks start at beats 0 to 15, and the half beat after the last one gives it time to
            // be read. Rounding up to whole blocks adds less than 24 ms, too little to reach a
            // 17th.
            const double seconds = 15.5 * 60.0 / bpm;  // 16 kicks
            EXPECT_EQ(pulses(low, &BandLevels::low, seconds, [&](double t) { return 0.9 * beats_at(bpm, t); }), 16)
                << bpm << " BPM at " << name_of(f);
        }
    }
}

TEST(StreamAnalysis, AnOffsetNeitherMutesNorFires) {
    for (const Format f : formats()) {
        // An offset alone, once the window holds it, reads as silence in every band.
        Stream offset(f);
        offset.play(1.0, [](double) { return 0.5; });
        const BandLevels quiet = offset.levels();
        EXPECT_LT(quiet.full, 0.01) << name_of(f);
        EXPECT_LT(quiet.low, 0.01) << name_of(f);

        // Kicks on top of it pulse as they do without it.
        Stream plain(f);
        // A gain of 2 on kicks of 0.45 gives the 0.9 of the test above, and leaves room for the
        // 0.5 offset within full scale.
        plain.settings_->gain = 2.0;
        offset.settings_->gain = 2.0;
        const auto track = [](double t) { return 0.45 * beats_at(128, t); };
        const int without = pulses(plain, &BandLevels::low, 15.5 * 60 / 128.0, track);
        // This stream has already played its second of offset, so its start is taken off t to put
        // the first kick at the same point as in the plain stream.
        const double start = offset.now();
        const int with =
            pulses(offset, &BandLevels::low, 15.5 * 60 / 128.0, [&](double t) { return 0.5 + track(t - start); });
        // Checked against 16 first, so that two streams which both pulse too little cannot pass by
        // being equal.
        EXPECT_EQ(without, 16) << name_of(f);
        EXPECT_EQ(with, without) << name_of(f);
    }
}

// Rising crossings of the sound trigger's rule on each band, all bands.
int pulses_on_any_band(Stream& stream, double seconds, const std::function<double(double)>& signal) {
    int count = 0;
    // Each band has its own flag and they share one count, so a sound that lifts three bands at
    // once adds three.
    std::array<bool, 4> over{};
    stream.play(seconds, signal, [&](const BandLevels& levels, double) {
        const std::array<double, 4> level{levels.full, levels.low, levels.mid, levels.high};
        for (std::size_t b = 0; b < level.size(); ++b) {
            if (!over[b] && level[b] >= 0.62) {
                over[b] = true;
                ++count;
            } else if (over[b] && level[b] <= 0.52) {
                over[b] = false;
            }
        }
    });
    return count;
}

TEST(StreamAnalysis, AStepOfTheOffsetFiresNothingWhereverItFallsInABlock) {
    struct Case {
        const char* name;
        double before;
        double after;
        bool kicks;
    };
    const Case cases[] = {{"0 to 0.5", 0.0, 0.5, false},
                          {"0.5 to 0", 0.5, 0.0, false},
                          {"-0.4 to 0.4", -0.4, 0.4, false},
                          {"0 to -0.9", 0.0, -0.9, false},
                          {"0 to 0.5 under kicks", 0.0, 0.5, true}};
    for (const Format f : formats()) {
        // The step on a block's first sample, in its middle and on its last samples.
        for (std::size_t into : {std::size_t{0}, f.block / 2, f.block - 3, f.block - 1}) {
            // The step comes 40 whole blocks in, plus the chosen place within the block. The
            // stream's t is the same kind of quotient, sample number over rate, so t < at turns
            // false on exactly that sample.
            const double at = static_cast<double>(40 * f.block + into) / f.rate;
            for (const Case& c : cases) {
                // The shift of 0.2 s starts the stream between kicks: a beat at 128 BPM is 0.469
                // s, so the first kick comes at 0.269 s.
                const auto track = [&](double t) { return c.kicks ? 0.45 * beats_at(128, t + 0.2) : 0.0; };
                Stream plain(f);
                Stream stepped(f);
                plain.settings_->gain = 2.0;
                stepped.settings_->gain = 2.0;
                const double seconds = at + 1.0;
                // The plain stream keeps the first offset throughout. Comparing with it rather
                // than with 0 cancels the pulses that the kicks, or an offset present from the
                // first sample, give in both.
                const int without = pulses_on_any_band(plain, seconds, [&](double t) { return c.before + track(t); });
                const int with = pulses_on_any_band(stepped, seconds,
                                                    [&](double t) { return (t < at ? c.before : c.after) + track(t); });
                EXPECT_EQ(with, without) << c.name << " at sample " << into << " of a block, " << name_of(f);
            }
        }
    }
}

// The counterpart of the test above: a tone starting at its crest also jumps, from 0 to 0.5 in one
// sample, but it must count as a sound, and exactly once.
TEST(StreamAnalysis, ASoundThatStartsWithAJumpStillFires) {
    struct Case {
        const char* name;
        double BandLevels::*band;
        std::function<double(double)> sound;
    };
    const Case cases[] = {
        {"1 kHz tone from its crest", &BandLevels::mid, [](double t) { return 0.5 * std::cos(2 * PI * 1000 * t); }},
        {"8 kHz tone from its crest", &BandLevels::high, [](double t) { return 0.5 * std::cos(2 * PI * 8000 * t); }},
        {"80 Hz tone from its crest", &BandLevels::low, [](double t) { return 0.5 * std::cos(2 * PI * 80 * t); }},
    };
    for (const Format f : formats()) {
        for (const Case& c : cases) {
            Stream stream(f);
            stream.play(0.2, [](double) { return 0.0; });
            const double start = stream.now();
            EXPECT_EQ(pulses(stream, c.band, 0.3, [&](double t) { return c.sound(t - start); }), 1)
                << c.name << " at " << name_of(f);
        }
    }
}

TEST(StreamAnalysis, ATuneThatStopsAndStartsAtAnyPhaseReadsInItsOwnBand) {
    struct Case {
        double hz;
        double BandLevels::*band;
        double BandLevels::*other;
    };
    const Case cases[] = {{1000, &BandLevels::mid, &BandLevels::low},
                          {8000, &BandLevels::high, &BandLevels::low},
                          {80, &BandLevels::low, &BandLevels::mid}};
    for (const Format f : formats()) {
        for (const Case& c : cases) {
            // The phase sets the size of the jump where a tone begins: 0.9 * sin(0.3) is 0.27,
            // while 0.9 * sin(4.4) is -0.86. None of these jumps may leave the wrong band leading
            // once the tone has run.
            for (double phase : {0.3, 1.2, 2.0, 2.9, 4.4}) {
                Stream stream(f);
                // A tone cut off, silence, then the next tone from where its phase stands.
                stream.play(0.3, [&](double t) { return 0.9 * std::sin(2 * PI * 110 * t + phase); });
                stream.play(0.3, [](double) { return 0.0; });
                const double start = stream.now();
                stream.play(0.5, [&](double t) { return 0.9 * std::sin(2 * PI * c.hz * (t - start) + phase); });
                const BandLevels got = stream.levels();
                EXPECT_LT(got.*c.other, 0.75 * (got.*c.band)) << c.hz << " Hz from " << phase << " at " << name_of(f);
                // 8 kHz falls on few sample points a period: its samples peak below 0.9.
                EXPECT_GT(got.full, 0.75) << c.hz << " Hz from " << phase << " at " << name_of(f);
            }
        }
    }
}

TEST(StreamAnalysis, LevelsAndReleaseAreTheSameAtEveryRateAndBlockSize) {
    // The level after 300 ms of tone, and 131 ms (the default release) after it stopped.
    for (const Format f : formats()) {
        Stream stream(f);
        stream.settings_->attack_ms = 20.0;
        stream.settings_->release_ms = 131.0;
        stream.play(0.3, [](double t) { return 0.5 * std::sin(2 * PI * 1000 * t); });
        const double held = stream.levels().full;
        const double stopped = stream.now();
        double after_release = -1;
        stream.play(
            0.3, [](double) { return 0.0; },
            [&](const BandLevels& levels, double t) {
                // Blocks seldom end at 131 ms exactly, so the first one ending at or after it is
                // taken and its level scaled back along the decay. With 1024 samples at 44100 Hz
                // that is 139.3 ms, so the level is multiplied by exp(8.3 / 131), about 1.07. The
                // start value of -1 marks that none has been taken yet.
                if (after_release < 0 && t - stopped >= 0.131)
                    after_release = levels.full * std::exp((t - stopped - 0.131) / 0.131);
            });
        EXPECT_NEAR(held, 0.5, 0.01) << name_of(f);
        // One release time leaves 1/e of the held level: 0.5 / 2.718 is about 0.184.
        EXPECT_NEAR(after_release, 0.5 / std::numbers::e, 0.01) << name_of(f);
    }
}

}  // namespace
}  // namespace orvane
