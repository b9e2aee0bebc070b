#include "audio/stream_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace orvane {
namespace {

constexpr double WINDOW_SECONDS = 0.04;
// Eighty milliseconds (2 Hz): an offset is gone in half a second.
constexpr double OFFSET_SECONDS = 0.08;
constexpr std::size_t MIN_WINDOW = 2048;

}  // namespace

AnalysisSettings SharedAnalysisSettings::load(double sample_rate) const {
    constexpr auto relaxed = std::memory_order_relaxed;
    return {gain.load(relaxed),       master_gain.load(relaxed), curve.load(relaxed),       attack_ms.load(relaxed),
            release_ms.load(relaxed), low_mid_hz.load(relaxed),  mid_high_hz.load(relaxed), sample_rate};
}

std::uint64_t PublishedLevels::begin_stream() {
    std::lock_guard lock(lock_);
    current_ = ++last_;
    levels_.peak_hold = 0.0;
    levels_.latest_full = 0.0;
    return current_;
}

void PublishedLevels::end_stream(std::uint64_t stream) {
    std::lock_guard lock(lock_);
    if (current_ == stream) current_ = 0;
}

void PublishedLevels::publish(std::uint64_t stream, const BandLevels& levels) {
    std::lock_guard lock(lock_);
    if (stream != current_) return;
    levels_.peak_hold = std::max(levels_.peak_hold, levels.full);
    levels_.latest_full = levels.full;
    levels_.bands = levels;
}

PublishedLevels::Levels PublishedLevels::read() {
    std::lock_guard lock(lock_);
    return levels_;
}

double PublishedLevels::take_peak_hold() {
    std::lock_guard lock(lock_);
    return std::exchange(levels_.peak_hold, 0.0);
}

std::size_t spectrum_window_length(double sample_rate) {
    const double wanted = usable_sample_rate(sample_rate) * WINDOW_SECONDS;
    std::size_t n = MIN_WINDOW;
    while (static_cast<double>(n) < wanted) n *= 2;
    return n;
}

StreamAnalysis::StreamAnalysis(std::shared_ptr<SharedAnalysisSettings> settings, std::shared_ptr<PublishedLevels> out,
                               std::uint64_t stream)
    : settings_(std::move(settings)), out_(std::move(out)), stream_(stream) {}

void StreamAnalysis::on_block(std::span<const float> block, double sample_rate) {
    if (sample_rate != rate_) {
        rate_ = sample_rate;
        window_.assign(spectrum_window_length(sample_rate), 0.0f);
        offset_ = 0.0;
    }
    const AnalysisSettings settings = settings_->load(sample_rate);
    const bool readable = take_block(block);
    // An unreadable block counts as silence, as the analysis of one block has it. A block
    // as long as the window or longer is a window of its own.
    const std::span<const float> spectrum =
        block_.size() >= window_.size() ? std::span<const float>(block_) : std::span<const float>(window_);
    const BlockLevels now =
        readable ? block_levels(block_, settings, workspace_, spectrum) : block_levels(block, settings, workspace_);
    envelope_ = envelope_step(envelope_, now.levels, now.duration_s, settings);
    out_->publish(stream_, envelope_);
}

bool StreamAnalysis::take_block(std::span<const float> block) {
    for (float x : block) {
        if (!std::isfinite(x)) return false;
    }
    // The offset follows the signal slowly, so a constant offset or a drift is taken away
    // while a 40 Hz kick keeps all but a thousandth of its level.
    // Digital silence stays silence: there is no offset in nothing.
    const bool silent = std::all_of(block.begin(), block.end(), [](float x) { return x == 0.0f; });
    const double follow = 1.0 - std::exp(-1.0 / (usable_sample_rate(rate_) * OFFSET_SECONDS));
    block_.resize(block.size());
    for (std::size_t i = 0; i < block.size(); ++i) {
        block_[i] = silent ? 0.0f : static_cast<float>(block[i] - offset_);
        offset_ += (block[i] - offset_) * follow;
    }
    const std::size_t n = window_.size();
    const std::size_t fresh = std::min(n, block_.size());
    std::copy(window_.begin() + static_cast<std::ptrdiff_t>(fresh), window_.end(), window_.begin());
    std::copy(block_.end() - static_cast<std::ptrdiff_t>(fresh), block_.end(),
              window_.end() - static_cast<std::ptrdiff_t>(fresh));
    return true;
}

}  // namespace orvane
