#pragma once
// One thread for a device layer (audio, MIDI): listing, opening, stopping and closing
// run here in the order asked, so the interface thread never waits on a device. A device
// that hangs holds only this thread; destroying it then leaves the thread behind.
#include <functional>
#include <memory>

namespace orvane {

class DeviceThread {
public:
    // inline_jobs: every job runs at once on the caller's thread (virtual time in tests).
    explicit DeviceThread(bool inline_jobs);
    // Waits a short while for the jobs queued; a thread still held by a device is left to
    // finish (or never) on its own, with what its jobs hold.
    ~DeviceThread();
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // Thread-safe; job must not throw.
    void run(std::function<void()> job);
    bool inline_jobs() const { return !state_; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace orvane
