#pragma once
// The interface thread's doorbell: on Linux a ring is one write to an eventfd that a
// socket notifier watches, so a MIDI or audio callback can wake the event loop without
// allocating or taking a lock; elsewhere it falls back to a queued call.
#include <QObject>
#include <atomic>
#include <functional>

#include "core/scheduler.h"

class QSocketNotifier;

namespace orvane {

class QtDoorbell : public Doorbell {
public:
    explicit QtDoorbell(std::function<void()> on_ring);
    ~QtDoorbell() override;
    QtDoorbell(const QtDoorbell&) = delete;
    QtDoorbell& operator=(const QtDoorbell&) = delete;

    void ring() override;

private:
    void answer();

    std::function<void()> on_ring_;
    std::atomic<bool> pending_{false};
    int event_fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;  // owned; not parented, so it dies with the doorbell
    QObject context_;                      // the fallback's queued calls die with it
};

}  // namespace orvane
