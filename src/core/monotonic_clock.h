#pragma once
// One origin for the engine's monotonic milliseconds: the interface's timers and the
// frame stream's deadlines count from it, so a playlist step's time and a frame's time
// compare directly, whichever thread reads them.
#include <chrono>

namespace orvane {

// The first call fixes it; thread-safe.
std::chrono::steady_clock::time_point monotonic_origin();

}  // namespace orvane
