#pragma once
// Time and timers for the engine: one-shot timers on the interface thread, the clocks,
// and the one way another thread hands work to the interface thread.
#include <cstdint>
#include <functional>

namespace orvane {

using TimerId = std::uint64_t;  // 0 means "no timer"

class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs fn once on the interface thread after ms milliseconds (fractions allowed).
    virtual TimerId after(double ms, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    virtual double monotonic_ms() const = 0;
    // Seconds since the Unix epoch.
    virtual double wall_time() const = 0;

    // Thread-safe: runs fn on the interface thread as soon as it is free.
    virtual void post(std::function<void()> fn) = 0;

    // A short blocking pause that still lets the interface redraw (blackout bursts).
    virtual void pause_ms(double ms) = 0;
};

}  // namespace orvane
