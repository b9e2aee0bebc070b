#pragma once
// Virtual time for engine tests: nothing happens until the test advances the clock.
#include <map>
#include <mutex>
#include <vector>

#include "core/scheduler.h"

namespace orvane::testing {

class FakeScheduler : public Scheduler {
public:
    // threaded_streams: the frame stream runs on its own thread in real time (thread tests).
    explicit FakeScheduler(bool threaded_streams = false) : threaded_streams_(threaded_streams) {}

    TimerId after(double ms, std::function<void()> fn) override {
        const TimerId id = ++last_id_;
        timers_[id] = Timer{now_ + std::max(0.0, ms), id, std::move(fn)};
        return id;
    }
    void cancel(TimerId id) override { timers_.erase(id); }
    double monotonic_ms() const override { return now_; }
    double wall_time() const override { return wall_origin_ + now_ / 1000.0; }
    void post(std::function<void()> fn) override {
        std::lock_guard lock(posted_mutex_);
        posted_.push_back(std::move(fn));
    }
    // A blocking pause moves the clock but runs no timers, as on the real loop.
    void pause_ms(double ms) override {
        now_ += ms;
        pauses.push_back(ms);
    }

    // Runs every timer due up to now + ms, in time order, then posted calls. A callback
    // whose cost carries the clock past now + ms leaves it there.
    void advance_ms(double ms) {
        const double until = now_ + ms;
        while (true) {
            run_posted();
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.due <= until && (next == timers_.end() || it->second.due < next->second.due)) next = it;
            }
            if (next == timers_.end()) break;
            Timer timer = std::move(next->second);
            timers_.erase(next);
            now_ = std::max(now_, timer.due);
            timer.fn();
            now_ += cost_per_callback_ms;
        }
        now_ = std::max(now_, until);
    }

    void run_posted() {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(posted_mutex_);
            calls.swap(posted_);
        }
        for (auto& call : calls) call();
    }

    std::size_t pending_timers() const { return timers_.size(); }
    bool virtual_time() const override { return !threaded_streams_; }

    std::vector<double> pauses;
    // Virtual time each timer callback takes, as a loaded interface thread would: the
    // clock moves on by this much after every callback. 0 keeps callbacks instantaneous.
    double cost_per_callback_ms = 0.0;

private:
    struct Timer {
        double due = 0;
        TimerId id = 0;
        std::function<void()> fn;
    };
    bool threaded_streams_ = false;
    std::map<TimerId, Timer> timers_;
    TimerId last_id_ = 0;
    double now_ = 0.0;
    double wall_origin_ = 1'800'000'000.0;
    std::mutex posted_mutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace orvane::testing
