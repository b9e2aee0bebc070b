/*
 * Exercises the listener list while it changes during an event, and the observable value that
 * reports writes to its watchers. A disconnected listener is skipped at once, even in the running
 * event, while a new one waits for the next.
 */
#include "core/signal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/observable.h"

namespace orvane {
namespace {

TEST(Signal, ListenersChangingDuringAnEventTakeEffectFromTheNext) {
    Signal<int> signal;
    std::vector<int> heard;
    Signal<int>::Connection late = 0, second = 0;
    Signal<int>::Connection first = signal.connect([&](int v) {
        heard.push_back(10 + v);
        signal.disconnect(second);
        // The zero start value lets this connect once only. The new listener misses event 1 and
        // hears event 2 as 32.
        if (!late) late = signal.connect([&](int w) { heard.push_back(30 + w); });
    });
    second = signal.connect([&](int v) { heard.push_back(20 + v); });
    signal.emit(1);
    EXPECT_EQ(heard, (std::vector<int>{11}));  // second left before its turn, late joined after
    heard.clear();
    signal.disconnect(first);
    signal.emit(2);
    EXPECT_EQ(heard, (std::vector<int>{32}));
}

TEST(Signal, AListenerMayDisconnectItselfAndAThrowingOneLeavesTheSignalUsable) {
    Signal<> signal;
    int runs = 0;
    Signal<>::Connection self = 0;
    // The id exists only after connect() returns, so the listener captures the variable by
    // reference and reads it when it runs.
    self = signal.connect([&] {
        ++runs;
        signal.disconnect(self);
    });
    signal.emit();
    signal.emit();
    EXPECT_EQ(runs, 1);

    const auto thrower = signal.connect([] { throw std::runtime_error("boom"); });
    EXPECT_THROW(signal.emit(), std::runtime_error);
    signal.disconnect(thrower);  // disconnects at once: no event is running any more
    int later = 0;
    signal.connect([&] { ++later; });
    signal.emit();
    EXPECT_EQ(later, 1);
}

TEST(Observable, TellsEveryWriteEvenOfTheSameValue) {
    Observable<int> value{3};
    std::vector<int> seen;
    const auto id = value.watch([&](const int& v) { seen.push_back(v); });
    // Writes the value already held, and the watcher must still be told.
    value.set(3);
    value.set(4);
    value.unwatch(id);
    value.set(5);
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    EXPECT_EQ(value.get(), 5);
}

}  // namespace
}  // namespace orvane
