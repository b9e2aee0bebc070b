#pragma once
// What an open input's blocks go through on the audio layer's thread: the offset taken
// away, the sliding spectrum window, the envelopes, and the levels they publish.
// Each stream has its own; the published levels and the settings are shared, and outlive
// a stream the layer could not stop.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "audio/block_analysis.h"
#include "audio/offset_remover.h"
#include "core/constants.h"
#include "core/scheduler.h"

namespace orvane {

// The analysis settings as the audio thread reads them, mirrored from the interface.
struct SharedAnalysisSettings {
    std::atomic<double> gain{SOUND_INSTALL_DEFAULTS.gain};
    std::atomic<double> master_gain{SOUND_INSTALL_DEFAULTS.master_gain};
    std::atomic<double> curve{SOUND_INSTALL_DEFAULTS.curve};
    std::atomic<double> attack_ms{static_cast<double>(SOUND_INSTALL_DEFAULTS.attack_ms)};
    std::atomic<double> release_ms{static_cast<double>(SOUND_INSTALL_DEFAULTS.release_ms)};
    std::atomic<double> low_mid_hz{static_cast<double>(SOUND_INSTALL_DEFAULTS.low_mid_hz)};
    std::atomic<double> mid_high_hz{static_cast<double>(SOUND_INSTALL_DEFAULTS.mid_high_hz)};
    AnalysisSettings load(double sample_rate) const;
};

// The levels the triggers listen at, by band (in band_index order): a band's level that
// rises to one of its rise levels, or falls to one of its fall levels, rings.
struct ListenLevels {
    std::array<std::vector<double>, 4> rise;
    std::array<std::vector<double>, 4> fall;
    void add(std::string_view band, double rise_at, double fall_at);
};

// The levels the interface reads. Only the stream named current may publish, so a block
// of a stream being closed never lands after its close.
class PublishedLevels {
public:
    struct Levels {
        double peak_hold = 0.0;
        double latest_full = 0.0;
        BandLevels bands;
    };
    // A new stream: a new hold and latest level, the bands kept. Returns its number.
    std::uint64_t begin_stream();
    // Stream publishes no more; nothing when another stream began since.
    void end_stream(std::uint64_t stream);
    void publish(std::uint64_t stream, const BandLevels& levels);
    Levels read();
    double take_peak_hold();
    // Rung when a band's level crosses one it is listened at, so the trigger listening
    // there hears of it at once rather than at its next poll. A bell of nullptr rings no
    // more (from the moment the call returns).
    void set_bell(Doorbell* bell);
    void set_listen_levels(ListenLevels listen);

private:
    std::mutex lock_;
    Doorbell* bell_ = nullptr;
    ListenLevels listen_;
    Levels levels_;
    std::uint64_t current_ = 0;
    std::uint64_t last_ = 0;
};

// The length of the spectrum window at a rate: about 43 ms, a power of two (2,048
// samples at 44.1 and 48 kHz), so the low band has bins whatever the block size.
std::size_t spectrum_window_length(double sample_rate);

class StreamAnalysis {
public:
    StreamAnalysis(std::shared_ptr<SharedAnalysisSettings> settings, std::shared_ptr<PublishedLevels> out,
                   std::uint64_t stream);
    // One block of the device at sample_rate; runs on the audio layer's thread.
    void on_block(std::span<const float> block, double sample_rate);

private:
    // Takes the offset away from the block and moves the window on by it; false for a
    // block holding a sample that is not a number (the window stays as it was).
    bool take_block(std::span<const float> block);

    std::shared_ptr<SharedAnalysisSettings> settings_;
    std::shared_ptr<PublishedLevels> out_;
    std::uint64_t stream_;
    double rate_ = 0.0;
    OffsetRemover offset_{AUDIO_SAMPLE_RATE};
    std::vector<float> block_;   // the block without the offset
    std::vector<float> window_;  // the latest samples without the offset, oldest first
    BandLevels envelope_;
    AnalysisWorkspace workspace_;
};

}  // namespace orvane
