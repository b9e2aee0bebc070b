#pragma once
// The magnitude spectrum of a block of real samples (no window), for any block length.
#include <memory>
#include <span>
#include <vector>

namespace orvane {

class Spectrum {
public:
    Spectrum();
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Magnitudes of bins 0 .. n/2 of the n samples; false when the transform cannot be
    // set up for this length. The plan is kept while the length stays the same, so a
    // stream with a steady block size allocates only on its first block.
    bool magnitudes(std::span<const float> samples, std::vector<float>& out);
    // The same bins squared: what a search for the largest bin needs, without a square
    // root for every bin.
    bool powers(std::span<const float> samples, std::vector<float>& out);

private:
    struct Plan;
    std::unique_ptr<Plan> plan_;
};

}  // namespace orvane
