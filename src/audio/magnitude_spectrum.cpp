/*
 * Computes the squared bins of a real block with KISS FFT, and their square roots when magnitudes
 * are asked for. Both calls share one cached Plan, which holds the transform's tables and buffers
 * for a single length and is rebuilt when the length changes, so one Spectrum must not be used by
 * two threads at once.
 */
#include "audio/magnitude_spectrum.h"

#include <kiss_fft.h>
#include <kiss_fftr.h>

#include <cmath>
#include <cstdlib>

namespace orvane {

// The real transform needs an even length; odd lengths go through the complex one with
// the imaginary parts at zero.
struct Spectrum::Plan {
    explicit Plan(std::size_t length) : n(length) {
        if (n % 2 == 0) {
            real = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
        } else {
            complex = kiss_fft_alloc(static_cast<int>(n), 0, nullptr, nullptr);
            input.resize(n);
        }
        // The real transform writes n/2 + 1 bins, the complex one all n: 8 samples need room for
        // 5, 7 samples for 7.
        output.resize(n % 2 == 0 ? n / 2 + 1 : n);
    }
    ~Plan() {
        if (real) kiss_fftr_free(real);
        if (complex) kiss_fft_free(complex);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    bool ready() const { return real || complex; }

    std::size_t n;
    kiss_fftr_cfg real = nullptr;
    kiss_fft_cfg complex = nullptr;
    std::vector<kiss_fft_cpx> input;
    std::vector<kiss_fft_cpx> output;
};

Spectrum::Spectrum() = default;
// Defined here because unique_ptr can destroy a Plan only where the type is complete.
Spectrum::~Spectrum() = default;

bool Spectrum::magnitudes(std::span<const float> samples, std::vector<float>& out) {
    if (!powers(samples, out)) return false;
    for (float& bin : out) bin = std::sqrt(bin);
    return true;
}

bool Spectrum::powers(std::span<const float> samples, std::vector<float>& out) {
    const std::size_t n = samples.size();
    if (n == 0) return false;
    if (!plan_ || plan_->n != n) {
        plan_.reset();
        plan_ = std::make_unique<Plan>(n);
    }
    Plan& plan = *plan_;
    if (!plan.ready()) {
        // A plan that failed to allocate is dropped, so the next call of the same length tries
        // again.
        plan_.reset();
        return false;
    }
    if (plan.real) {
        kiss_fftr(plan.real, samples.data(), plan.output.data());
    } else {
        for (std::size_t i = 0; i < n; ++i) plan.input[i] = kiss_fft_cpx{samples[i], 0.0f};
        kiss_fft(plan.complex, plan.input.data(), plan.output.data());
    }
    // For 7 samples this reads bins 0 to 3; the other three only mirror them, as the input is
    // real.
    const std::size_t bins = n / 2 + 1;
    out.resize(bins);
    for (std::size_t k = 0; k < bins; ++k) {
        const kiss_fft_cpx c = plan.output[k];
        out[k] = c.r * c.r + c.i * c.i;
    }
    return true;
}

}  // namespace orvane
