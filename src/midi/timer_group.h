#pragma once
// One-shot timers that belong together: replaced as a set, and cancelled when their
// owner goes, so no callback outlives the object it calls.
#include <functional>
#include <vector>

#include "core/scheduler.h"

namespace orvane {

class TimerGroup {
public:
    explicit TimerGroup(Scheduler& scheduler) : scheduler_(scheduler) {}
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;
    ~TimerGroup() { cancel_all(); }

    void after(double ms, std::function<void()> fn) {
        const TimerId id = scheduler_.after(ms, [this, fn = std::move(fn), slot = next_slot_++] {
            forget(slot);
            fn();
        });
        ids_.push_back({next_slot_ - 1, id});
    }
    void cancel_all() {
        for (const Entry& entry : ids_) scheduler_.cancel(entry.id);
        ids_.clear();
    }
    bool empty() const { return ids_.empty(); }
    std::size_t size() const { return ids_.size(); }

private:
    struct Entry {
        unsigned long long slot;
        TimerId id;
    };
    void forget(unsigned long long slot) {
        std::erase_if(ids_, [slot](const Entry& entry) { return entry.slot == slot; });
    }
    Scheduler& scheduler_;
    std::vector<Entry> ids_;
    unsigned long long next_slot_ = 0;
};

}  // namespace orvane
