#pragma once
// A value that tells its watchers about every write, also when the value is unchanged.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvane {

template <class T>
class Observable {
public:
    using Watcher = std::function<void(const T&)>;
    using WatchId = std::size_t;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        // A watcher may add or remove watchers; run the ones present at the write.
        auto snapshot = watchers_;
        for (auto& entry : snapshot) {
            if (entry.second && *entry.second) (*entry.second)(value_);
        }
    }

    WatchId watch(Watcher watcher) {
        const WatchId id = ++last_id_;
        watchers_.emplace_back(id, std::make_shared<Watcher>(std::move(watcher)));
        return id;
    }

    void unwatch(WatchId id) {
        for (auto it = watchers_.begin(); it != watchers_.end(); ++it) {
            if (it->first == id) {
                *it->second = nullptr;  // a snapshot in flight must not call it any more
                watchers_.erase(it);
                return;
            }
        }
    }

private:
    T value_{};
    std::vector<std::pair<WatchId, std::shared_ptr<Watcher>>> watchers_;
    WatchId last_id_ = 0;
};

}  // namespace orvane
