#pragma once
// An output port that keeps every message it is given, and can refuse them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "midi/midi_backend.h"

namespace orvane::testing {

class RecordingMidiPort : public MidiOutputPort {
public:
    struct Log {
        std::vector<std::vector<std::uint8_t>> messages;
        int refuse = 0;  // the next this many sends fail
    };
    explicit RecordingMidiPort(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool send(std::span<const std::uint8_t> bytes, std::string& error) override {
        if (log_->refuse > 0) {
            --log_->refuse;
            error = "port refused";
            return false;
        }
        log_->messages.emplace_back(bytes.begin(), bytes.end());
        return true;
    }

private:
    std::shared_ptr<Log> log_;
};

}  // namespace orvane::testing
