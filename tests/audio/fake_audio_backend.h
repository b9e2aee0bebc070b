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

class FakeAudioBackend : public AudioBackend {
public:
    struct Shared {
        std::mutex mutex;
        AudioBackend::BlockCallback on_block;  // of the stream that is open, if any
    };

    bool available() override { return is_available; }

    void list_devices(const std::function<void(const AudioDeviceInfo&)>& visit) override {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (fail_listing_at && *fail_listing_at == i) throw std::runtime_error("device list broke");
            visit(devices[i]);
        }
    }

    std::unique_ptr<AudioInputStream> open_input(std::optional<int> device, BlockCallback on_block) override {
        opened.push_back(device);
        if (fail_open) return nullptr;
        if (device && (*device < 0 || *device >= static_cast<int>(devices.size()) ||
                       devices[static_cast<std::size_t>(*device)].max_input_channels < 1)) {
            return nullptr;
        }
        std::lock_guard lock(shared->mutex);
        shared->on_block = std::move(on_block);
        return std::make_unique<Stream>(shared);
    }

    // Delivers one block as the audio thread would; false when no stream is open.
    bool feed(std::span<const float> block) {
        std::lock_guard lock(shared->mutex);
        if (!shared->on_block) return false;
        shared->on_block(block);
        return true;
    }

    bool stream_open() {
        std::lock_guard lock(shared->mutex);
        return static_cast<bool>(shared->on_block);
    }

    bool is_available = true;
    bool fail_open = false;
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
        }

    private:
        std::shared_ptr<Shared> shared_;
    };
};

}  // namespace orvane::testing
