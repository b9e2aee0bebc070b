#pragma once
// A MIDI layer for engine tests: scripted port lists and failures, a record of what was
// opened, messages delivered by the test on whatever thread it likes, and every message
// sent on the output.
#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "midi/midi_backend.h"

namespace orvane::testing {

class FakeMidiBackend : public MidiBackend {
public:
    struct Shared {
        std::mutex mutex;
        MidiBackend::MessageCallback on_message;  // of the input that is open, if any
        std::vector<std::vector<std::uint8_t>> sent;
        int inputs_open = 0;
        int outputs_open = 0;
    };

    bool available() override { return is_available; }
    std::vector<std::string> input_names() override {
        if (fail_listing) throw std::runtime_error("no sequencer");
        return inputs;
    }
    std::vector<std::string> output_names() override {
        if (fail_listing) throw std::runtime_error("no sequencer");
        return outputs;
    }

    std::unique_ptr<MidiInputPort> open_input(const std::string& name, MessageCallback on_message,
                                              std::string& error) override {
        opened.push_back("in:" + name);
        if (!open_error.empty() || std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
            error = open_error.empty() ? "no such input: " + name : open_error;
            return nullptr;
        }
        std::lock_guard lock(shared->mutex);
        shared->on_message = std::move(on_message);
        ++shared->inputs_open;
        return std::make_unique<Input>(shared);
    }

    std::unique_ptr<MidiOutputPort> open_output(const std::string& name, std::string& error) override {
        opened.push_back("out:" + name);
        if (!open_error.empty() || std::find(outputs.begin(), outputs.end(), name) == outputs.end()) {
            error = open_error.empty() ? "no such output: " + name : open_error;
            return nullptr;
        }
        std::lock_guard lock(shared->mutex);
        ++shared->outputs_open;
        return std::make_unique<Output>(shared);
    }

    bool input_linked(const std::string&) override { return linked; }
    bool output_linked(const std::string&) override { return linked; }

    // Delivers one message as the receive thread would; false when no input is open.
    bool deliver(std::vector<std::uint8_t> bytes) {
        std::lock_guard lock(shared->mutex);
        if (!shared->on_message) return false;
        shared->on_message(bytes);
        return true;
    }

    bool is_available = true;
    bool fail_listing = false;
    bool linked = true;  // false: the layer dropped the links, as JACK does when a client leaves
    std::string open_error;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<std::string> opened;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

private:
    class Input : public MidiInputPort {
    public:
        explicit Input(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        ~Input() override {
            std::lock_guard lock(shared_->mutex);
            shared_->on_message = nullptr;
            --shared_->inputs_open;
        }

    private:
        std::shared_ptr<Shared> shared_;
    };
    class Output : public MidiOutputPort {
    public:
        explicit Output(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        ~Output() override {
            std::lock_guard lock(shared_->mutex);
            --shared_->outputs_open;
        }
        bool send(std::span<const std::uint8_t> bytes, std::string&) override {
            std::lock_guard lock(shared_->mutex);
            shared_->sent.emplace_back(bytes.begin(), bytes.end());
            return true;
        }

    private:
        std::shared_ptr<Shared> shared_;
    };
};

}  // namespace orvane::testing
