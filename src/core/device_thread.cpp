#include "core/device_thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orvane {
namespace {

// Long enough for a healthy device to stop; a dead one is not waited for longer.
constexpr auto SHUTDOWN_WAIT = std::chrono::milliseconds(500);

}  // namespace

struct DeviceThread::State {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    bool finished = false;

    void main_loop() {
        std::unique_lock guard(lock);
        while (true) {
            wake.wait(guard, [&] { return stopping || !jobs.empty(); });
            if (jobs.empty()) break;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            guard.unlock();
            job();
            // What the job held (a stream) is released here, not under the lock.
            job = nullptr;
            guard.lock();
        }
        finished = true;
        wake.notify_all();
    }
};

DeviceThread::DeviceThread(bool inline_jobs) {
    if (inline_jobs) return;
    state_ = std::make_shared<State>();
    std::thread([state = state_] { state->main_loop(); }).detach();
}

DeviceThread::~DeviceThread() {
    if (!state_) return;
    std::unique_lock guard(state_->lock);
    state_->stopping = true;
    state_->wake.notify_all();
    state_->wake.wait_for(guard, SHUTDOWN_WAIT, [&] { return state_->finished; });
}

void DeviceThread::run(std::function<void()> job) {
    if (!state_) {
        job();
        return;
    }
    std::lock_guard guard(state_->lock);
    state_->jobs.push_back(std::move(job));
    state_->wake.notify_all();
}

}  // namespace orvane
