#include "audio/offset_remover.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// Eighty milliseconds (2 Hz): an offset is gone in half a second, while a 40 Hz kick
// keeps all but a thousandth of its level.
constexpr double OFFSET_SECONDS = 0.08;
// Smaller steps read far below any trigger's threshold.
constexpr float MIN_STEP = 0.01f;
// Before a step the signal moves by at most this share of it per sample: a kick, a bass
// or a voice under the step moves far less at any device rate.
constexpr float STEP_SHARE = 0.25f;
// After it, the signal keeps within this share of it from the line it was on.
constexpr double LINE_SHARE = 0.1;
// Enough for the span before a step that was still being judged when its block ended.
constexpr std::size_t HISTORY = 2 * OffsetRemover::STEP_SPAN;

}  // namespace

OffsetRemover::OffsetRemover(double sample_rate)
    : follow_(1.0 - std::exp(-1.0 / (sample_rate * OFFSET_SECONDS))), recent_(HISTORY, 0.0f) {}

bool OffsetRemover::is_step(std::size_t at, bool& sure) const {
    const float jump = std::fabs(recent_[at] - recent_[at - 1]);
    if (jump < MIN_STEP) return false;
    for (std::size_t i = at - STEP_SPAN + 1; i < at; ++i) {
        if (std::fabs(recent_[i] - recent_[i - 1]) > jump * STEP_SHARE) return false;
    }
    // After a step the signal goes on as it went before, from the new level; a sound that
    // starts (or stops) with a jump moves away from that line at once.
    const double slope = recent_[at - 1] - recent_[at - 2];
    const std::size_t last = std::min(at + STEP_SPAN, recent_.size() - 1);
    for (std::size_t i = at + 1; i <= last; ++i) {
        const double line = recent_[at] + slope * static_cast<double>(i - at);
        if (std::fabs(recent_[i] - line) > jump * LINE_SHARE) return false;
    }
    sure = last == at + STEP_SPAN;
    return true;
}

OffsetRemover::Correction OffsetRemover::settle_pending() {
    if (!pending_) return {};
    bool sure = false;
    if (!is_step(pending_->at, sure)) {
        // It was the start of a sound: the samples given out since get it back.
        offset_ -= pending_->jump;
        const Correction undo{pending_->given, pending_->jump};
        pending_.reset();
        return undo;
    }
    if (sure) pending_.reset();
    return {};
}

OffsetRemover::Correction OffsetRemover::remove(std::span<const float> block, std::vector<float>& out) {
    const std::size_t n = block.size();
    recent_.insert(recent_.end(), block.begin(), block.end());
    const Correction correction = settle_pending();
    if (pending_) pending_->given += n;
    out.resize(n);
    // Digital silence stays silence: there is no offset in nothing.
    const bool silent = std::all_of(block.begin(), block.end(), [](float x) { return x == 0.0f; });
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = HISTORY + k;
        const double x = recent_[at];
        bool sure = false;
        if (!pending_ && is_step(at, sure)) {
            // A jump to nothing at all is a sound that ended, not an offset.
            const auto jump = static_cast<float>(x == 0.0 ? -offset_ : x - recent_[at - 1]);
            offset_ += jump;
            if (!sure) pending_ = Pending{at, jump, n - k};
        }
        out[k] = silent ? 0.0f : static_cast<float>(x - offset_);
        offset_ += (x - offset_) * follow_;
    }
    const std::size_t dropped = recent_.size() - HISTORY;
    recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (pending_) pending_->at -= dropped;
    return correction;
}

}  // namespace orvane
