#pragma once
// The per-block sound analysis: full-band peak, three band levels from the spectrum,
// and the attack/release envelope that smooths them. Pure apart from the spectrum's
// scratch space, so tests feed it blocks directly.
#include <span>
#include <string_view>
#include <vector>

#include "audio/magnitude_spectrum.h"

namespace orvane {

inline constexpr double AUDIO_SAMPLE_RATE = 44100.0;

// The settings the analysis reads, as the interface last wrote them. A value that is
// not a finite number counts as unreadable.
struct AnalysisSettings {
    double gain;
    double master_gain;
    double curve;
    double attack_ms;
    double release_ms;
    double low_mid_hz;
    double mid_high_hz;
    // Of the device that delivers the blocks; band edges and time constants follow it.
    double sample_rate = AUDIO_SAMPLE_RATE;
};

// The sound defaults as analysis settings.
AnalysisSettings default_analysis_settings();

// Levels 0..1 of the four bands; full is the whole signal.
struct BandLevels {
    double full = 0.0;
    double low = 0.0;
    double mid = 0.0;
    double high = 0.0;
};

// What one block says before smoothing, and how much time it covers.
struct BlockLevels {
    BandLevels levels;
    double duration_s = 0.02;
};

// Scratch space kept between blocks so the audio thread does not allocate per block.
struct AnalysisWorkspace {
    Spectrum spectrum;
    std::vector<float> powers;  // the spectrum's bins squared
};

// The largest absolute sample; 0 for an empty block or one holding a value that is
// not a finite number (such a block is unreadable and counts as silence).
double raw_peak(std::span<const float> block);

// A rate the analysis can use: anything unreadable or outside 8 to 384 kHz reads 44.1 kHz.
double usable_sample_rate(double rate);

// Levels of one block, unsmoothed. The bands come from the spectrum of window (the
// block itself when empty), which holds the block as its latest samples. A spectrum of
// fewer than 32 samples, and one that cannot be taken, gives the full level for every
// band (and 0.02 s when that is the block's own).
BlockLevels block_levels(std::span<const float> block, const AnalysisSettings& settings, AnalysisWorkspace& work,
                         std::span<const float> window = {});

// One attack/release step of the four envelopes towards target over duration_s.
BandLevels envelope_step(const BandLevels& previous, const BandLevels& target, double duration_s,
                         const AnalysisSettings& settings);

// block_levels then envelope_step: the new envelope values after the block.
BandLevels analyse_block(std::span<const float> block, const AnalysisSettings& settings, const BandLevels& envelope,
                         AnalysisWorkspace& work);

// The level of a band by name: trimmed, lower-cased, and anything unknown reads full.
double band_level(const BandLevels& levels, std::string_view band);
// Where band_level finds a band: 0 full, 1 low, 2 mid, 3 high.
std::size_t band_index(std::string_view band);

}  // namespace orvane
