#include "ui/qt_scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <cmath>
#include <thread>

namespace orvane {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_) delete timer;
}

TimerId QtScheduler::after(double ms, std::function<void()> fn) {
    const TimerId id = ++last_id_;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Frame timing needs millisecond accuracy; coarse timers may fire 5% late.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second->deleteLater();
        timers_.erase(it);
        try {
            fn();
        } catch (...) {
            // No failure may leave a timer callback; the callbacks report their own.
        }
    });
    timers_[id] = timer;
    timer->start(std::max(0, static_cast<int>(std::lround(ms))));
    return id;
}

void QtScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

double QtScheduler::monotonic_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count();
}

double QtScheduler::wall_time() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void QtScheduler::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        this,
        [fn = std::move(fn)] {
            try {
                fn();
            } catch (...) {
            }
        },
        Qt::QueuedConnection);
}

void QtScheduler::pause_ms(double ms) {
    const double until = monotonic_ms() + ms;
    // Let the window redraw during the pause, but run no timers or input handlers:
    // those could re-enter the code that is pausing.
    while (monotonic_ms() < until) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const double left = until - monotonic_ms();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(left, 2.0)));
    }
}

}  // namespace orvane
