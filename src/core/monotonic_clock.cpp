/*
 * Hands out the first call's steady-clock reading as one fixed, shared origin.
 */
#include "core/monotonic_clock.h"

namespace orvane {

std::chrono::steady_clock::time_point monotonic_origin() {
    static const std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
    return origin;
}

}  // namespace orvane
