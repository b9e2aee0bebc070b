#pragma once
// The engine's timers and clocks on the Qt event loop. Deadlines keep their fractions of
// a millisecond: on Linux one timerfd wakes the loop at the earliest deadline to the
// microsecond, so the frame clock's periods of 1000/fps ms come out exact on average and
// per frame; elsewhere a precise QTimer rounds each wait against the absolute deadline.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "core/monotonic_clock.h"
#include "core/scheduler.h"

class QSocketNotifier;

namespace orvane {

class QtScheduler : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    TimerId after(double ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    double monotonic_ms() const override;
    double wall_time() const override;
    void post(std::function<void()> fn) override;
    // Rings without allocating (ui/qt_doorbell.cpp).
    std::unique_ptr<Doorbell> make_doorbell(std::function<void()> on_ring) override;
    void pause_ms(double ms) override;

private:
    struct Timer {
        double due;
        std::function<void()> fn;
    };

    // Points the one wake-up at the earliest deadline (or switches it off).
    void arm();
    void run_due();

    std::map<TimerId, Timer> timers_;
    // (deadline, id): the earliest first; equal deadlines run in scheduling order.
    std::set<std::pair<double, TimerId>> queue_;
    TimerId last_id_ = 0;
    std::chrono::steady_clock::time_point origin_ = monotonic_origin();

    int timer_fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* fallback_ = nullptr;
};

}  // namespace orvane
