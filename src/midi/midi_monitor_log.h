#pragma once
// The MIDI monitor's lines: the newest ones up to a limit, kept while the monitor is closed.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace orvane {

class MidiMonitorLog {
public:
    explicit MidiMonitorLog(std::size_t limit = 1000) : limit_(limit) {}

    void append(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) lines_.push_back(line);
        while (lines_.size() > limit_) lines_.pop_front();
    }
    void clear() { lines_.clear(); }
    const std::deque<std::string>& lines() const { return lines_; }
    std::size_t limit() const { return limit_; }

private:
    std::size_t limit_;
    std::deque<std::string> lines_;
};

}  // namespace orvane
