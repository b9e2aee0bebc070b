// Cost of the block analysis (peak, spectrum, bands, envelope) on music-like blocks,
// timed block by block: the median, 99th percentile and worst block, in microseconds
// and as a percentage of the block's duration at 44.1 kHz (the audio thread's budget).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "audio/block_analysis.h"
#include "audio/stream_analysis.h"

namespace {

using namespace orvane;

// A bass note, a chord tone, a hi-hat band and noise: every band busy, no exact bins.
std::vector<float> music_block(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    std::vector<float> block(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / AUDIO_SAMPLE_RATE + seed * 0.01;
        const double v = 0.4 * std::sin(2 * std::numbers::pi * 55.3 * t) +
                         0.2 * std::sin(2 * std::numbers::pi * 440.7 * t) +
                         0.15 * std::sin(2 * std::numbers::pi * 3310.2 * t) + noise(random);
        block[i] = static_cast<float>(v);
    }
    return block;
}

// What a stream's analysis costs as the device delivers it: the offset, the sliding
// window's spectrum on every block and the envelopes, as a share of one core.
void stream_costs() {
    std::printf("\nstream analysis (sliding window), share of one core in real time\n");
    std::printf("%6s %6s %8s %11s %11s\n", "rate", "block", "window", "median_us", "core_%");
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (std::size_t n : {64u, 256u, 1024u}) {
            auto settings = std::make_shared<SharedAnalysisSettings>();
            auto levels = std::make_shared<PublishedLevels>();
            StreamAnalysis analysis(settings, levels, levels->begin_stream());
            std::vector<std::vector<float>> blocks;
            for (unsigned seed = 0; seed < 16; ++seed) blocks.push_back(music_block(n, seed));
            std::vector<double> micros;
            for (int i = 0; i < 20000; ++i) {
                const auto start = std::chrono::steady_clock::now();
                analysis.on_block(blocks[static_cast<std::size_t>(i) % blocks.size()], rate);
                micros.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            }
            std::sort(micros.begin(), micros.end());
            const double median = micros[micros.size() / 2];
            const double block_us = static_cast<double>(n) / rate * 1e6;
            std::printf("%6.0f %6zu %8zu %11.2f %11.3f\n", rate, n, spectrum_window_length(rate), median,
                        100 * median / block_us);
        }
    }
}

}  // namespace

int main() {
    const AnalysisSettings settings = default_analysis_settings();
    constexpr int BLOCKS = 20000;
    std::printf("%6s %9s %11s %11s %11s %10s %10s %10s\n", "block", "block_ms", "median_us", "p99_us", "max_us",
                "median_%", "p99_%", "max_%");
    for (std::size_t n : {256u, 512u, 1024u, 2048u}) {
        std::vector<std::vector<float>> blocks;
        for (unsigned seed = 0; seed < 16; ++seed) blocks.push_back(music_block(n, seed));
        AnalysisWorkspace work;
        BandLevels envelope;
        for (int i = 0; i < 500; ++i) envelope = analyse_block(blocks[i % blocks.size()], settings, envelope, work);

        std::vector<double> micros;
        micros.reserve(BLOCKS);
        for (int i = 0; i < BLOCKS; ++i) {
            const auto start = std::chrono::steady_clock::now();
            envelope = analyse_block(blocks[i % blocks.size()], settings, envelope, work);
            const auto stop = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        }
        volatile double sink = envelope.full + envelope.low + envelope.mid + envelope.high;
        (void)sink;
        std::sort(micros.begin(), micros.end());
        const double block_us = static_cast<double>(n) / AUDIO_SAMPLE_RATE * 1e6;
        const double median = micros[micros.size() / 2];
        const double p99 = micros[micros.size() * 99 / 100];
        const double worst = micros.back();
        std::printf("%6zu %9.2f %11.2f %11.2f %11.2f %10.4f %10.4f %10.4f\n", n, block_us / 1000, median, p99, worst,
                    100 * median / block_us, 100 * p99 / block_us, 100 * worst / block_us);
    }
    std::printf("goal: median under 0.5%% of real time at 512 samples\n");
    stream_costs();
    return 0;
}
