#pragma once
// Events per second over the last second: a counter read at a steady pace (the output
// monitor's cycle), the rate taken between the newest reading and the one a second back.
#include <deque>
#include <utility>

namespace orvane {

class RateMeter {
public:
    // A reading of the running count at time now (seconds).
    void sample(double now, long long count) {
        samples_.emplace_back(now, count);
        // Keep the newest reading that is at least a second old, and all after it.
        while (samples_.size() > 2 && now - samples_[1].first >= WINDOW_S) samples_.pop_front();
    }
    // 0 until two readings are apart; a count that went back (a restarted stream) reads 0.
    double rate() const {
        if (samples_.size() < 2) return 0.0;
        const auto& [then, from] = samples_.front();
        const auto& [now, to] = samples_.back();
        if (now - then <= 0.0 || to < from) return 0.0;
        return static_cast<double>(to - from) / (now - then);
    }

private:
    static constexpr double WINDOW_S = 1.0;
    std::deque<std::pair<double, long long>> samples_;
};

}  // namespace orvane
