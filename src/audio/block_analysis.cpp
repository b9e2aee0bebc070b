/*
 * Turns a block of samples into four levels from 0 to 1, for the full signal and its low, mid and
 * high bands, and smooths them over time. block_levels takes the peak, shapes it with curve and
 * gain, and shares it out to the bands by their largest spectrum bins. envelope_step then moves
 * the previous envelope towards those levels, and analyse_block chains the two. No state is kept
 * here: the caller holds the envelope and the workspace and passes them in for each block.
 */
#include "audio/block_analysis.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "audio/sound_settings.h"
#include "core/constants.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// With fewer samples than this the bands are not told apart and all take the full level.
constexpr std::size_t MIN_SPECTRUM_BLOCK = 32;
// One sample at the highest rate usable_sample_rate accepts.
constexpr double MIN_BLOCK_S = 1.0 / 384000.0;
constexpr double BAND_FLOOR_HZ = 20.0;
// Bins from here up belong to no band but still count in the overall maximum, so a loud 15 kHz
// tone lowers every band's share.
constexpr double BAND_CEILING_HZ = 12000.0;
constexpr double MIN_SPLIT_GAP_HZ = 20.0;
constexpr double FALLBACK_ATTACK_MS = 20.0;
constexpr double FALLBACK_RELEASE_MS = 180.0;

double finite_or(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// The largest magnitude of all bins, and of the bins in each band's [lo, hi).
struct BandMaxima {
    float all = 0.0f;
    float low = 0.0f;
    float mid = 0.0f;
    float high = 0.0f;
};

// The first bin whose frequency k * bin_hz is hz or above.
std::size_t first_bin_at(double hz, double bin_hz, std::size_t bins) {
    // The loops after this correct a division that rounded to the wrong side. With bins 46.875 Hz
    // apart, 250 Hz gives 5.33 and so bin 6, at 281.25 Hz. A frequency past the last bin gives
    // bins, which makes an empty range.
    auto k = static_cast<std::size_t>(std::clamp(std::ceil(hz / bin_hz), 0.0, static_cast<double>(bins)));
    while (k > 0 && static_cast<double>(k - 1) * bin_hz >= hz) --k;
    while (k < bins && static_cast<double>(k) * bin_hz < hz) ++k;
    return k;
}

float largest(const std::vector<float>& powers, std::size_t from, std::size_t to) {
    // An empty range gives 0, so a band without bins is silent.
    float m = 0.0f;
    for (std::size_t k = from; k < to; ++k) m = std::max(m, powers[k]);
    return m;
}

// From the squared bins: the square root of the largest is the largest magnitude. Nothing
// when a bin is not finite: samples that large overflow the transform.
std::optional<BandMaxima> band_maxima(const std::vector<float>& powers, std::size_t n, double rate, double s1,
                                      double s2) {
    double total = 0.0;  // a sum of finite floats never overflows a double
    for (float v : powers) total += v;
    // One infinite or NaN bin makes the sum non-finite, so a single test covers them all.
    if (!std::isfinite(total)) return std::nullopt;
    const double bin_hz = rate / static_cast<double>(n);
    const std::size_t bins = powers.size();
    // What lies below the bands (an offset, a drift, rumble) takes no share of them.
    const std::size_t floor = first_bin_at(BAND_FLOOR_HZ, bin_hz, bins);
    // Neighbouring bands share this boundary, so a bin exactly on a split counts only in the upper
    // one.
    const std::size_t at_s1 = first_bin_at(s1, bin_hz, bins);
    const std::size_t at_s2 = first_bin_at(s2, bin_hz, bins);
    const std::size_t ceiling = first_bin_at(BAND_CEILING_HZ, bin_hz, bins);
    BandMaxima m;
    m.all = std::sqrt(largest(powers, floor, bins));
    m.low = std::sqrt(largest(powers, floor, at_s1));
    m.mid = std::sqrt(largest(powers, at_s1, at_s2));
    m.high = std::sqrt(largest(powers, at_s2, ceiling));
    return m;
}

double ratio(float band, float all) {
    // A spectrum of zeros would otherwise divide 0 by 0.
    if (all == 0.0f) return 0.0;
    return std::clamp(static_cast<double>(band) / static_cast<double>(all), 0.0, 1.0);
}

}  // namespace

double raw_peak(std::span<const float> block) {
    float peak = 0.0f;
    for (float s : block) {
        // One bad sample makes the whole block count as silence, so no NaN reaches the levels. An
        // empty block gives 0 too.
        if (!std::isfinite(s)) return 0.0;
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

double usable_sample_rate(double rate) {
    return std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0 ? rate : AUDIO_SAMPLE_RATE;
}

BlockLevels block_levels(std::span<const float> block, const AnalysisSettings& settings, AnalysisWorkspace& work,
                         std::span<const float> window) {
    const double r = raw_peak(block);
    const double gain = limit(finite_or(settings.gain, SOUND_INSTALL_DEFAULTS.gain), AUDIO_GAIN_RANGE);
    const double master = limit(finite_or(settings.master_gain, SOUND_INSTALL_DEFAULTS.master_gain), MASTER_GAIN_RANGE);
    const double g = std::clamp(gain * master, 0.0, 80.0);
    const double c = limit(finite_or(settings.curve, SOUND_INSTALL_DEFAULTS.curve), CURVE_RANGE);
    // Curve first, then gain: a peak of 0.25 with a curve of 0.5 and a gain of 1.5 gives 0.5 times
    // 1.5, so 0.75.
    const double p = r == 0.0 ? 0.0 : std::min(1.0, std::pow(r, c) * g);

    BlockLevels out;
    // What the early returns below hand back: every band at the full level.
    out.levels = {p, p, p, p};
    // The peak and the duration come from the block, the spectrum from the window if there is one.
    // At 48000 Hz, 256 samples put the bins 187.5 Hz apart and 2048 put them 23.4 Hz apart, which
    // the low band needs.
    const std::span<const float> spectrum_of = window.empty() ? block : window;
    if (spectrum_of.size() < MIN_SPECTRUM_BLOCK || block.empty()) return out;

    // Blocks as short as a server's shortest period keep their own time at any rate.
    const double rate = usable_sample_rate(settings.sample_rate);
    // Time that passed, so the block counts and not the window: 480 samples at 48000 Hz are 0.01
    // s. A very long block moves the envelope as 0.2 s would.
    const double duration = std::clamp(static_cast<double>(block.size()) / rate, MIN_BLOCK_S, 0.2);
    // Every band is p times a ratio, so silence needs no transform.
    if (p == 0.0) {
        out.duration_s = duration;
        return out;
    }
    try {
        if (!work.spectrum.powers(spectrum_of, work.powers)) return out;
    } catch (...) {
        return out;
    }
    const double s1 = limit(finite_or(settings.low_mid_hz, SOUND_INSTALL_DEFAULTS.low_mid_hz), LOW_MID_HZ_RANGE);
    double s2 = limit(finite_or(settings.mid_high_hz, SOUND_INSTALL_DEFAULTS.mid_high_hz), MID_HIGH_HZ_RANGE);
    // Keeps the mid band from vanishing or turning over: splits of 500 and 510 Hz become 500 and
    // 520.
    if (s2 <= s1 + MIN_SPLIT_GAP_HZ) s2 = s1 + MIN_SPLIT_GAP_HZ;
    const std::optional<BandMaxima> m = band_maxima(work.powers, spectrum_of.size(), rate, s1, s2);
    if (!m) return out;

    out.duration_s = duration;
    // Doubled, so a band with half the largest magnitude already reaches the full level: with p at
    // 0.6 a ratio of 0.5 gives 0.6, and a ratio of 1 gives 1.2, held at 1.
    out.levels.low = std::min(1.0, p * ratio(m->low, m->all) * 2.0);
    out.levels.mid = std::min(1.0, p * ratio(m->mid, m->all) * 2.0);
    out.levels.high = std::min(1.0, p * ratio(m->high, m->all) * 2.0);
    return out;
}

BandLevels envelope_step(const BandLevels& previous, const BandLevels& target, double duration_s,
                         const AnalysisSettings& settings) {
    const double attack_s =
        (std::isfinite(settings.attack_ms) ? limit(settings.attack_ms, ATTACK_MS_RANGE) : FALLBACK_ATTACK_MS) / 1000.0;
    const double release_s =
        (std::isfinite(settings.release_ms) ? limit(settings.release_ms, RELEASE_MS_RANGE) : FALLBACK_RELEASE_MS) /
        1000.0;
    auto step = [&](double e, double x) {
        // Each band picks attack or release for itself, so one can rise while another falls.
        const double tau = x > e ? attack_s : release_s;
        // The step follows elapsed time, so two blocks of 10 ms move the envelope as far as one of
        // 20 ms. With an attack of 20 ms, a 20 ms block covers 63 percent of the way; with a
        // release of 180 ms it covers about 10.5 percent.
        const double alpha = 1.0 - std::exp(-duration_s / std::max(0.001, tau));
        return e + (x - e) * alpha;
    };
    return {step(previous.full, target.full), step(previous.low, target.low), step(previous.mid, target.mid),
            step(previous.high, target.high)};
}

BandLevels analyse_block(std::span<const float> block, const AnalysisSettings& settings, const BandLevels& envelope,
                         AnalysisWorkspace& work) {
    // Passes no window, so the spectrum comes from the block alone.
    const BlockLevels now = block_levels(block, settings, work);
    return envelope_step(envelope, now.levels, now.duration_s, settings);
}

double band_level(const BandLevels& levels, std::string_view band) {
    const std::string name = lower_text(trimmed_text(band));
    if (name == "low") return levels.low;
    if (name == "mid") return levels.mid;
    if (name == "high") return levels.high;
    return levels.full;
}

// Must recognise the same names as band_level: there an unknown name gives the full level, here
// its index 0.
std::size_t band_index(std::string_view band) {
    const std::string name = lower_text(trimmed_text(band));
    if (name == "low") return 1;
    if (name == "mid") return 2;
    if (name == "high") return 3;
    return 0;
}

AnalysisSettings default_analysis_settings() {
    const SoundInstallDefaults& d = SOUND_INSTALL_DEFAULTS;
    // Filled by position, so the order must follow the fields of AnalysisSettings; two swapped
    // doubles would still compile.
    return {d.gain,
            d.master_gain,
            d.curve,
            static_cast<double>(d.attack_ms),
            static_cast<double>(d.release_ms),
            static_cast<double>(d.low_mid_hz),
            static_cast<double>(d.mid_high_hz)};
}

}  // namespace orvane
