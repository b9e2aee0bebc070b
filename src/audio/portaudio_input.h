/*
 * Describes input devices and hands out input streams that are owned by whoever opened them.
 * CountedStream wraps such a stream and raises a shared counter for as long as the wrapper exists,
 * so a stream that is stopped but not yet destroyed still counts as open.
 */
#pragma once
// The devices PortAudio reaches other than JACK's (ALSA, OSS), opened at their own rate.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "audio/audio_backend.h"

namespace orvane {

struct PortAudioDevice {
    int index = 0;  // PortAudio's
    std::string name;
    int max_input_channels = 0;
    bool default_input = false;
};

class PortAudioDevices {
public:
    PortAudioDevices();
    ~PortAudioDevices();
    PortAudioDevices(const PortAudioDevices&) = delete;
    PortAudioDevices& operator=(const PortAudioDevices&) = delete;

    bool available() const { return initialised_; }
    void refresh();
    void list_devices(const std::function<void(const PortAudioDevice&)>& visit);
    std::unique_ptr<AudioInputStream> open_input(int device, AudioBackend::BlockCallback on_block,
                                                 AudioBackend::LostCallback on_lost);

private:
    // Counts the streams open, so PortAudio is never restarted under one.
    class CountedStream : public AudioInputStream {
    public:
        CountedStream(std::unique_ptr<AudioInputStream> inner, std::shared_ptr<std::atomic<int>> count)
            : inner_(std::move(inner)), count_(std::move(count)) {
            ++*count_;
        }
        ~CountedStream() override {
            // The inner stream is destroyed before the count drops; the other way round, the count
            // could read zero while the stream was still closing.
            inner_.reset();
            --*count_;
        }
        CountedStream(const CountedStream&) = delete;
        CountedStream& operator=(const CountedStream&) = delete;
        void stop() override { inner_->stop(); }

    private:
        std::unique_ptr<AudioInputStream> inner_;
        std::shared_ptr<std::atomic<int>> count_;
    };

    bool safe_to_terminate() const;

    bool initialised_;
    // Shared ownership lets a CountedStream that outlives this object still lower a counter that
    // exists.
    std::shared_ptr<std::atomic<int>> open_streams_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace orvane
