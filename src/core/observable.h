#pragma once
// A value that tells its watchers about every write, also when the value is unchanged.
#include <utility>

#include "core/signal.h"

namespace orvane {

template <class T>
class Observable {
public:
    using Watcher = typename Signal<const T&>::Listener;
    using WatchId = typename Signal<const T&>::Connection;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        written_.emit(value_);
    }

    // Watching leaves the value as it is, so a read-only view may watch too.
    WatchId watch(Watcher watcher) const { return written_.connect(std::move(watcher)); }
    void unwatch(WatchId id) const { written_.disconnect(id); }

private:
    T value_{};
    mutable Signal<const T&> written_;
};

}  // namespace orvane
