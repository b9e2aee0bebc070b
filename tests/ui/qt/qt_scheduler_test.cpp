/*
 * Runs the Qt-backed scheduler against real time in a real event loop. A test schedules its
 * callbacks first, then enters run_loop(), which returns when a callback quits or the guard timer
 * does, and then looks at what the callbacks recorded. The points checked are that a timer is not
 * early, that order follows the deadline, that cancelling works even from a callback, and that the
 * clock shares the engine's origin.
 */
#include "ui/qt/qt_scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "core/monotonic_clock.h"

namespace orvane {
namespace {

class QtSchedulerTest : public ::testing::Test {
protected:
    // Runs the event loop until quit() or a generous limit.
    void run_loop(double limit_ms = 5000) {
        // The guard turns a lost callback into a failed expectation instead of a hang. It is
        // cancelled afterwards so that it cannot quit a later loop.
        const TimerId guard = scheduler.after(limit_ms, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        scheduler.cancel(guard);
    }

    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it. The scheduler comes last and is destroyed while the application still exists.
    int argc = 1;
    char name[8] = "test";
    char* argv[1] = {name};
    QCoreApplication qt{argc, argv};
    QtScheduler scheduler;
};

TEST_F(QtSchedulerTest, FractionalDeadlinesNeverFireEarly) {
    // A frame-clock-like chain: each timer is due a fractional period after the first.
    const double period = 1000.0 / 44;
    const double origin = scheduler.monotonic_ms();
    std::vector<double> lateness;
    // Due times count from origin, not from the previous tick, so lateness does not add up. The
    // period is about 22.727 ms: the second tick is due at 45.45 ms, and a delay cut to whole
    // milliseconds would show as negative lateness. The lambda refers to itself, so tick must live
    // until the loop ends.
    std::function<void()> tick = [&] {
        const double now = scheduler.monotonic_ms();
        lateness.push_back(now - (origin + period * static_cast<double>(lateness.size() + 1)));
        if (lateness.size() == 20) {
            QCoreApplication::quit();
            return;
        }
        scheduler.after(origin + period * static_cast<double>(lateness.size() + 1) - now, tick);
    };
    scheduler.after(period, tick);
    run_loop();
    ASSERT_EQ(lateness.size(), 20u);
    for (double late : lateness) EXPECT_GE(late, 0.0);
}

// Every clock of the engine counts from one origin (the frame stream's too), so a
// scheduler made later reads the same time, and a step's deadline and a frame's compare
// directly.
TEST_F(QtSchedulerTest, CountsFromTheOneMonotonicOrigin) {
    const QtScheduler later;
    const double first = scheduler.monotonic_ms();
    const double read = later.monotonic_ms();
    const double last = scheduler.monotonic_ms();
    EXPECT_LE(first, read);
    EXPECT_LE(read, last);
    const double since_origin =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - monotonic_origin()).count();
    EXPECT_LE(last, since_origin);
}

TEST_F(QtSchedulerTest, RunsInDeadlineOrderAndHonoursCancel) {
    std::vector<int> order;
    scheduler.after(3.5, [&] { order.push_back(3); });
    scheduler.after(1.25, [&] { order.push_back(1); });
    // Shares its 2 ms delay with the callback kept below, so cancelling has to go by id and not by
    // deadline.
    const TimerId dropped = scheduler.after(2, [&] { order.push_back(99); });
    scheduler.after(2, [&] { order.push_back(2); });
    scheduler.after(0, [&] { order.push_back(0); });
    scheduler.cancel(dropped);
    scheduler.cancel(dropped);  // twice is harmless
    scheduler.after(10, [] { QCoreApplication::quit(); });
    run_loop();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(QtSchedulerTest, CallbacksMayScheduleCancelAndThrow) {
    std::vector<int> order;
    TimerId later = 0;
    // Both callbacks are due after 1 ms, so the second may already be due when the first cancels
    // it. The id is captured by reference and is set before the loop starts. What was scheduled
    // ahead of the throw must still run.
    scheduler.after(1, [&] {
        order.push_back(1);
        scheduler.cancel(later);
        scheduler.after(0, [&] { order.push_back(2); });
        throw std::runtime_error("must not leave the callback");
    });
    later = scheduler.after(1, [&] { order.push_back(99); });
    scheduler.after(20, [] { QCoreApplication::quit(); });
    run_loop();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(QtSchedulerTest, PostedCallsRunOnTheLoop) {
    bool ran = false;
    scheduler.post([&] {
        ran = true;
        QCoreApplication::quit();
    });
    run_loop();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace orvane
