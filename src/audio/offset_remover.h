#pragma once
// Takes a signal's offset away before the analysis. A slow follower takes a constant
// offset or a drift; a step of the offset is taken at once, because a follower (or any
// high-pass) hands a step on as a pulse as loud as the step, which reads as a peak.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace orvane {

class OffsetRemover {
public:
    // A step is told from the start of a sound by the samples around it: a step changes
    // the signal in one sample and barely at all for this many samples before and after.
    static constexpr std::size_t STEP_SPAN = 16;

    // What the last samples given out should have been: add to each of them. A jump in
    // a block's last samples is taken for a step until the next block shows it was not.
    struct Correction {
        std::size_t samples = 0;
        float add = 0.0f;
    };

    explicit OffsetRemover(double sample_rate);
    // The block without the offset; out is resized to the block. Every sample must be a
    // finite number.
    Correction remove(std::span<const float> block, std::vector<float>& out);

private:
    struct Pending {
        std::size_t at;  // in recent_
        float jump;
        std::size_t given;  // samples given out since, the step's own included
    };
    // False when the samples after at seen so far say no; sure is set when all were seen.
    bool is_step(std::size_t at, bool& sure) const;
    Correction settle_pending();

    double follow_;
    double offset_ = 0.0;
    // The last HISTORY samples given, then the block being taken.
    std::vector<float> recent_;
    std::optional<Pending> pending_;
};

}  // namespace orvane
