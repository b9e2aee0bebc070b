/*
 * Carries each audio block from the device to the levels the interface reads. StreamAnalysis
 * removes the offset, slides the spectrum window, measures the block and steps its envelope, then
 * passes the result to PublishedLevels. That class guards its state with one mutex, accepts only
 * the stream number begin_stream gave out last, and rings the bell when a band crosses a listened
 * level.
 */
#include "audio/stream_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace orvane {
namespace {

constexpr double WINDOW_SECONDS = 0.04;
constexpr std::size_t MIN_WINDOW = 2048;

}  // namespace

AnalysisSettings SharedAnalysisSettings::load(double sample_rate) const {
    constexpr auto relaxed = std::memory_order_relaxed;
    // Each field is read on its own, so a block may see one setting already changed and another
    // not yet.
    return {gain.load(relaxed),       master_gain.load(relaxed), curve.load(relaxed),       attack_ms.load(relaxed),
            release_ms.load(relaxed), low_mid_hz.load(relaxed),  mid_high_hz.load(relaxed), sample_rate};
}

std::uint64_t PublishedLevels::begin_stream() {
    std::lock_guard lock(lock_);
    // Numbers start at 1 and are not reused, which leaves 0 free to mean that no stream may
    // publish.
    current_ = ++last_;
    levels_.peak_hold = 0.0;
    levels_.latest_full = 0.0;
    return current_;
}

void PublishedLevels::end_stream(std::uint64_t stream) {
    std::lock_guard lock(lock_);
    if (current_ == stream) current_ = 0;
}

void ListenLevels::add(std::string_view band, double rise_at, double fall_at) {
    const std::size_t b = band_index(band);
    rise[b].push_back(rise_at);
    fall[b].push_back(fall_at);
}

void PublishedLevels::publish(std::uint64_t stream, const BandLevels& levels) {
    std::lock_guard lock(lock_);
    if (stream != current_) return;
    // Taken before the overwrite, since a crossing needs both sides. After begin_stream this still
    // holds the previous stream's bands.
    const BandLevels before = levels_.bands;
    levels_.peak_hold = std::max(levels_.peak_hold, levels.full);
    levels_.latest_full = levels.full;
    levels_.bands = levels;
    if (!bell_) return;
    const std::array<double, 4> was{before.full, before.low, before.mid, before.high};
    const std::array<double, 4> now{levels.full, levels.low, levels.mid, levels.high};
    for (std::size_t b = 0; b < now.size(); ++b) {
        // For a level of 0.5, going from 0.48 to 0.5 rings, but 0.5 to 0.6 does not, as it was
        // already there.
        const auto rose = [&](double at) { return was[b] < at && now[b] >= at; };
        const auto fell = [&](double at) { return was[b] > at && now[b] <= at; };
        if (std::any_of(listen_.rise[b].begin(), listen_.rise[b].end(), rose) ||
            std::any_of(listen_.fall[b].begin(), listen_.fall[b].end(), fell)) {
            bell_->ring();
            // One ring per block is enough, however many levels were crossed.
            return;
        }
    }
}

void PublishedLevels::set_bell(Doorbell* bell) {
    std::lock_guard lock(lock_);
    bell_ = bell;
}

void PublishedLevels::set_listen_levels(ListenLevels listen) {
    std::lock_guard lock(lock_);
    // The old lists leave in the parameter, which is destroyed after the lock is released, so
    // freeing them does not hold up a publish.
    std::swap(listen_, listen);
}

PublishedLevels::Levels PublishedLevels::read() {
    std::lock_guard lock(lock_);
    return levels_;
}

double PublishedLevels::take_peak_hold() {
    std::lock_guard lock(lock_);
    // Reading and clearing under one lock keeps a peak published in between from being lost.
    return std::exchange(levels_.peak_hold, 0.0);
}

std::size_t spectrum_window_length(double sample_rate) {
    // A usable rate of 96 kHz wants 3840 samples and gets 4096; 48 kHz wants 1920 and gets the
    // minimum of 2048.
    const double wanted = usable_sample_rate(sample_rate) * WINDOW_SECONDS;
    std::size_t n = MIN_WINDOW;
    while (static_cast<double>(n) < wanted) n *= 2;
    return n;
}

StreamAnalysis::StreamAnalysis(std::shared_ptr<SharedAnalysisSettings> settings, std::shared_ptr<PublishedLevels> out,
                               std::uint64_t stream)
    : settings_(std::move(settings)), out_(std::move(out)), stream_(stream) {}

void StreamAnalysis::on_block(std::span<const float> block, double sample_rate) {
    // A changed rate starts again with a silent window and a new offset remover, because samples
    // taken at two rates cannot share a spectrum. The envelope carries on.
    if (sample_rate != rate_) {
        rate_ = sample_rate;
        window_.assign(spectrum_window_length(sample_rate), 0.0f);
        offset_ = OffsetRemover(usable_sample_rate(sample_rate));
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
    // The whole block is checked first, so a bad sample near its end cannot leave the offset
    // remover or the window half updated.
    for (float x : block) {
        if (!std::isfinite(x)) return false;
    }
    const OffsetRemover::Correction undo = offset_.remove(block, block_);
    const std::size_t n = window_.size();
    // The correction applies to the newest samples already in the window, so it must come before
    // the slide moves them. Its reach is capped at the window's length.
    for (std::size_t i = n - std::min(n, undo.samples); i < n; ++i) window_[i] += undo.add;
    const std::size_t fresh = std::min(n, block_.size());
    // With a window of 2048 and a block of 512, the last 1536 samples move to the front and the
    // block fills the final 512 places. A block longer than the window leaves only its own tail.
    std::copy(window_.begin() + static_cast<std::ptrdiff_t>(fresh), window_.end(), window_.begin());
    std::copy(block_.end() - static_cast<std::ptrdiff_t>(fresh), block_.end(),
              window_.end() - static_cast<std::ptrdiff_t>(fresh));
    return true;
}

}  // namespace orvane
