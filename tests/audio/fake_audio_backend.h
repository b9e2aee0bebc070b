#pragma once
// An audio layer for engine tests: a scripted device list, a record of what was opened,
// and blocks fed by the test on whatever thread it likes.
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "audio/audio_backend.h"

namespace orvane::testing {

// A block whose every sample reaches value and whose mean is 0 (the input takes any
// offset away): +value and -value in turn, 200 ms at 44.1 kHz unless told.
inline std::vector<float> level_block(double value, std::size_t samples = 8820) {
    std::vector<float> block(samples);
    for (std::size_t i = 0; i < samples; ++i) block[i] = static_cast<float>(i % 2 == 0 ? value : -value);
    return block;
}

class FakeAudioBackend : public AudioBackend {
public:
    struct Shared {
        std::mutex mutex;
        AudioBackend::BlockCallback on_block;  // of the stream that is open, if any
        AudioBackend::LostCallback on_lost;
    };

    bool available() override { return is_available; }

    void list_devices(const std::function<void(const AudioDeviceInfo&)>& visit) override {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (fail_listing_at && *fail_listing_at == i) throw std::runtime_error("device list broke");
            visit(devices[i]);
        }
    }

    void refresh() override { ++refreshes; }

    std::unique_ptr<AudioInputStream> open_input(std::optional<int> device, BlockCallback on_block,
                                                 LostCallback on_lost) override {
        opened.push_back(device);
        if (fail_open) return nullptr;
        if (device && (*device < 0 || *device >= static_cast<int>(devices.size()) ||
                       devices[static_cast<std::size_t>(*device)].max_input_channels < 1)) {
            return nullptr;
        }
        std::lock_guard lock(shared->mutex);
        shared->on_block = std::move(on_block);
        shared->on_lost = std::move(on_lost);
        return std::make_unique<Stream>(shared);
    }

    // Delivers one block as the audio thread would; false when no stream is open.
    bool feed(std::span<const float> block) {
        std::lock_guard lock(shared->mutex);
        if (!shared->on_block) return false;
        shared->on_block(block, sample_rate);
        return true;
    }

    // The device goes away under the open stream: no more blocks, and the layer says so.
    void lose() {
        AudioBackend::LostCallback lost;
        {
            std::lock_guard lock(shared->mutex);
            shared->on_block = nullptr;
            lost = std::move(shared->on_lost);
        }
        if (lost) lost();
    }

    bool stream_open() {
        std::lock_guard lock(shared->mutex);
        return static_cast<bool>(shared->on_block);
    }

    bool is_available = true;
    bool fail_open = false;
    double sample_rate = 44100.0;
    int refreshes = 0;
    std::optional<std::size_t> fail_listing_at;
    std::vector<AudioDeviceInfo> devices;
    std::vector<std::optional<int>> opened;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

private:
    class Stream : public AudioInputStream {
    public:
        explicit Stream(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        ~Stream() override { stop(); }
        // Like the real layer: once stop returns, no callback is running or will run.
        void stop() override {
            std::lock_guard lock(shared_->mutex);
            shared_->on_block = nullptr;
            shared_->on_lost = nullptr;
        }

    private:
        std::shared_ptr<Shared> shared_;
    };
};

}  // namespace orvane::testing
