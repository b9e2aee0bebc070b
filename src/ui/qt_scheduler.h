/*
 * Keeps one single-shot QTimer per pending callback, found by its id; firing or cancelling removes
 * the entry, so cancelling an id that has already run does nothing.
 */
#pragma once
// The engine's timers and clocks on the Qt event loop.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <map>

#include "core/scheduler.h"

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
    void pause_ms(double ms) override;

private:
    std::map<TimerId, QTimer*> timers_;
    // Raised before use, so the first id handed out is 1.
    TimerId last_id_ = 0;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

}  // namespace orvane
