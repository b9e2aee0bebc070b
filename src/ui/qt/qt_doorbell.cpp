#include "ui/qt/qt_doorbell.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <cstdint>

#ifdef __linux__
#include <sys/eventfd.h>
#include <unistd.h>
#endif

#include "core/guarded.h"
#include "ui/qt/qt_scheduler.h"

namespace orvane {

QtDoorbell::QtDoorbell(std::function<void()> on_ring) : on_ring_(std::move(on_ring)) {
#ifdef __linux__
    event_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (event_fd_ >= 0) {
        notifier_ = new QSocketNotifier(static_cast<qintptr>(event_fd_), QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, &context_, [this] { answer(); });
    }
#endif
}

QtDoorbell::~QtDoorbell() {
    delete notifier_;
#ifdef __linux__
    if (event_fd_ >= 0) ::close(event_fd_);
#endif
}

void QtDoorbell::ring() {
    // Only the first ring before an answer writes: a flood costs one wake-up.
    if (pending_.exchange(true)) return;
#ifdef __linux__
    if (event_fd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(event_fd_, &one, sizeof one);
        return;
    }
#endif
    QMetaObject::invokeMethod(
        &context_, [this] { answer(); }, Qt::QueuedConnection);
}

void QtDoorbell::answer() {
#ifdef __linux__
    if (event_fd_ >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(event_fd_, &count, sizeof count);
    }
#endif
    // Cleared before the call: a ring while it runs wakes the loop again.
    pending_ = false;
    // No failure may leave an event handler; one that gets this far is logged.
    ignoring_failures(on_ring_);
}

std::unique_ptr<Doorbell> QtScheduler::make_doorbell(std::function<void()> on_ring) {
    return std::make_unique<QtDoorbell>(std::move(on_ring));
}

}  // namespace orvane
