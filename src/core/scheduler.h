#pragma once
// Time and timers for the engine: one-shot timers on the interface thread, the clocks,
// and the one way another thread hands work to the interface thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvane {

// A call on the interface thread that another thread asks for without allocating,
// blocking or locking: rings before the call runs fold into one run. Destroy it on the
// interface thread, after the last thread that rings it has stopped.
class Doorbell {
public:
    virtual ~Doorbell() = default;
    // Thread-safe and cheap enough for a real-time callback.
    virtual void ring() = 0;
};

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

    // A doorbell whose rings run on_ring on the interface thread. This fallback posts,
    // which allocates on the ringing thread; the Qt scheduler rings without.
    virtual std::unique_ptr<Doorbell> make_doorbell(std::function<void()> on_ring);

    // A short blocking pause that still lets the interface redraw (blackout bursts).
    virtual void pause_ms(double ms) = 0;
};

namespace detail {

class PostingDoorbell : public Doorbell {
public:
    PostingDoorbell(Scheduler& scheduler, std::function<void()> on_ring)
        : scheduler_(scheduler), state_(std::make_shared<State>()) {
        state_->on_ring = std::move(on_ring);
    }
    // The posted call may still be waiting: it finds the doorbell gone and does nothing.
    ~PostingDoorbell() override { state_->alive = false; }
    void ring() override {
        if (state_->pending.exchange(true)) return;
        scheduler_.post([state = state_] {
            state->pending = false;
            if (state->alive) state->on_ring();
        });
    }

private:
    struct State {
        std::atomic<bool> pending{false};
        bool alive = true;  // read and written on the interface thread only
        std::function<void()> on_ring;
    };
    Scheduler& scheduler_;
    std::shared_ptr<State> state_;
};

}  // namespace detail

inline std::unique_ptr<Doorbell> Scheduler::make_doorbell(std::function<void()> on_ring) {
    return std::make_unique<detail::PostingDoorbell>(*this, std::move(on_ring));
}

}  // namespace orvane
