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

    // A short blocking pause that still lets the interface redraw.
    virtual void pause_ms(double ms) = 0;

    // True when time is virtual (engine tests): work that keeps time apart from the
    // interface thread (the frame stream) then runs on these timers, not on a thread.
    virtual bool virtual_time() const { return false; }
};

}  // namespace orvane
