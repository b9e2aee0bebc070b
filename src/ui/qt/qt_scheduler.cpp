#include "ui/qt/qt_scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/guarded.h"

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <ctime>
#endif

namespace orvane {
namespace {

// The fallback timer counts whole milliseconds; a wake within half of one of the
// deadline counts as on time, so rounding errors never add up across re-armed timers.
constexpr double FALLBACK_TOLERANCE_MS = 0.5;

}  // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {
#ifdef __linux__
    // std::chrono::steady_clock is CLOCK_MONOTONIC here, so deadlines convert directly.
    timer_fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_fd_ >= 0) {
        notifier_ = new QSocketNotifier(static_cast<qintptr>(timer_fd_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { run_due(); });
        return;
    }
#endif
    fallback_ = new QTimer(this);
    fallback_->setSingleShot(true);
    fallback_->setTimerType(Qt::PreciseTimer);
    connect(fallback_, &QTimer::timeout, this, [this] { run_due(); });
}

QtScheduler::~QtScheduler() {
    delete notifier_;
#ifdef __linux__
    if (timer_fd_ >= 0) ::close(timer_fd_);
#endif
}

TimerId QtScheduler::after(double ms, std::function<void()> fn) {
    const TimerId id = ++last_id_;
    const double due = monotonic_ms() + (std::isfinite(ms) ? std::max(0.0, ms) : 0.0);
    timers_.emplace(id, Timer{due, std::move(fn)});
    queue_.emplace(due, id);
    arm();
    return id;
}

void QtScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    queue_.erase({it->second.due, id});
    timers_.erase(it);
    arm();
}

void QtScheduler::arm() {
#ifdef __linux__
    if (timer_fd_ >= 0) {
        itimerspec expiry{};  // all zero switches the wake-up off
        if (!queue_.empty()) {
            const auto origin_ns =
                std::chrono::duration_cast<std::chrono::nanoseconds>(origin_.time_since_epoch()).count();
            // At least 1 ns: a zero expiry would switch the timer off instead of firing now.
            const auto due_ns =
                std::max<std::int64_t>(1, origin_ns + static_cast<std::int64_t>(queue_.begin()->first * 1e6));
            expiry.it_value.tv_sec = static_cast<time_t>(due_ns / 1'000'000'000);
            expiry.it_value.tv_nsec = static_cast<long>(due_ns % 1'000'000'000);
        }
        ::timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME, &expiry, nullptr);
        return;
    }
#endif
    if (queue_.empty()) {
        fallback_->stop();
        return;
    }
    const double wait = queue_.begin()->first - monotonic_ms();
    fallback_->start(std::max(0, static_cast<int>(std::lround(wait))));
}

void QtScheduler::run_due() {
#ifdef __linux__
    if (timer_fd_ >= 0) {
        std::uint64_t expirations = 0;
        while (::read(timer_fd_, &expirations, sizeof expirations) > 0) {
        }
    }
#endif
    const double tolerance = timer_fd_ >= 0 ? 0.0 : FALLBACK_TOLERANCE_MS;
    const double now = monotonic_ms();
    // Only the timers due now: one a callback schedules for "now" waits for the next
    // wake, so a re-arming callback never starves the rest of the event loop.
    std::vector<TimerId> due;
    for (const auto& [when, id] : queue_) {
        if (when > now + tolerance) break;
        due.push_back(id);
    }
    for (TimerId id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // cancelled by an earlier callback
        std::function<void()> fn = std::move(it->second.fn);
        queue_.erase({it->second.due, id});
        timers_.erase(it);
        // No failure may leave a timer callback; one that gets this far is logged.
        ignoring_failures(fn);
    }
    arm();
}

double QtScheduler::monotonic_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count();
}

double QtScheduler::wall_time() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void QtScheduler::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        this, [fn = std::move(fn)] { ignoring_failures(fn); }, Qt::QueuedConnection);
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
