#pragma once
// Large values freed away from the interface thread: freeing a list of 300,000 playlist
// entries takes tens of milliseconds, which a load or a start must not hold the interface
// for. Virtual time (engine tests) frees at once, so tests stay in step.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace orvane {

class Disposal {
public:
    explicit Disposal(bool at_once) : at_once_(at_once) {}
    // Frees everything still waiting before it returns.
    ~Disposal();
    Disposal(const Disposal&) = delete;
    Disposal& operator=(const Disposal&) = delete;

    // value is freed later on the disposal's own thread (or now, in virtual time).
    template <class T>
    void dispose(T value) {
        if (at_once_) return;
        hand_over(std::make_shared<T>(std::move(value)));
    }

private:
    void hand_over(std::shared_ptr<void> value);
    void run();

    const bool at_once_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<void>> waiting_;
    bool stopping_ = false;
    // Started with the first value handed over: most consoles never free a long list.
    std::thread thread_;
};

}  // namespace orvane
