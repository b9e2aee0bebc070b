/*
 * Values queue under a lock; a worker thread, started by the first one, swaps the queue out and
 * destroys the batch with the lock released, so handing over need not wait for a destructor.
 */
#include "playlist/disposal.h"

namespace orvane {

Disposal::~Disposal() {
    {
        std::lock_guard hold(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void Disposal::hand_over(std::shared_ptr<void> value) {
    {
        std::lock_guard hold(lock_);
        waiting_.push_back(std::move(value));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void Disposal::run() {
    std::unique_lock hold(lock_);
    while (true) {
        wake_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
        std::vector<std::shared_ptr<void>> freeing;
        freeing.swap(waiting_);
        const bool last = stopping_;
        hold.unlock();
        freeing.clear();
        hold.lock();
        // Values queued while the last batch was being freed get another pass before the thread
        // ends.
        if (last && waiting_.empty()) return;
    }
}

}  // namespace orvane
