#include <portaudio.h>

#include <stdexcept>

#include "audio/audio_backend.h"
#include "audio/block_analysis.h"
#include "core/guarded.h"

namespace orvane {
namespace {

class PortAudioStream : public AudioInputStream {
public:
    explicit PortAudioStream(AudioBackend::BlockCallback on_block) : on_block_(std::move(on_block)) {}
    ~PortAudioStream() override {
        stop();
        if (stream_) Pa_CloseStream(stream_);
    }
    PortAudioStream(const PortAudioStream&) = delete;
    PortAudioStream& operator=(const PortAudioStream&) = delete;

    bool open(PaDeviceIndex device) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
        if (!info || info->maxInputChannels < 1) return false;
        PaStreamParameters input{};
        input.device = device;
        input.channelCount = 1;
        input.sampleFormat = paFloat32;
        // Peaks drive lights on the beat, so the shortest latency the device offers.
        input.suggestedLatency = info->defaultLowInputLatency;
        if (Pa_OpenStream(&stream_, &input, nullptr, AUDIO_SAMPLE_RATE, paFramesPerBufferUnspecified, paNoFlag,
                          &PortAudioStream::callback, this) != paNoError) {
            stream_ = nullptr;
            return false;
        }
        if (Pa_StartStream(stream_) != paNoError) return false;
        running_ = true;
        return true;
    }

    void stop() override {
        if (!running_) return;
        running_ = false;
        Pa_StopStream(stream_);
    }

private:
    static int callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self) {
        try {
            const float* samples = static_cast<const float*>(input);
            static_cast<PortAudioStream*>(self)->on_block_(samples ? std::span<const float>(samples, frames)
                                                                   : std::span<const float>());
        } catch (const std::exception& e) {
            // Nothing may unwind into the audio layer's thread.
            log_failure("delivering an audio block", e.what());
        }
        return paContinue;
    }

    AudioBackend::BlockCallback on_block_;
    PaStream* stream_ = nullptr;
    bool running_ = false;
};

class PortAudioBackend : public AudioBackend {
public:
    PortAudioBackend() : initialised_(Pa_Initialize() == paNoError) {}
    ~PortAudioBackend() override {
        if (initialised_) Pa_Terminate();
    }
    PortAudioBackend(const PortAudioBackend&) = delete;
    PortAudioBackend& operator=(const PortAudioBackend&) = delete;

    bool available() override { return initialised_; }

    void list_devices(const std::function<void(const AudioDeviceInfo&)>& visit) override {
        if (!initialised_) return;
        const PaDeviceIndex count = Pa_GetDeviceCount();
        if (count < 0) throw std::runtime_error(Pa_GetErrorText(count));
        for (PaDeviceIndex i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (!info) throw std::runtime_error("device information unavailable");
            visit(AudioDeviceInfo{i, info->name ? info->name : "", info->maxInputChannels});
        }
    }

    std::unique_ptr<AudioInputStream> open_input(std::optional<int> device, BlockCallback on_block) override {
        if (!initialised_) return nullptr;
        const PaDeviceIndex index = device ? static_cast<PaDeviceIndex>(*device) : Pa_GetDefaultInputDevice();
        const PaDeviceIndex count = Pa_GetDeviceCount();
        if (index < 0 || index >= count) return nullptr;
        auto stream = std::make_unique<PortAudioStream>(std::move(on_block));
        if (!stream->open(index)) return nullptr;
        return stream;
    }

private:
    bool initialised_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_portaudio_backend() {
    return std::make_unique<PortAudioBackend>();
}

}  // namespace orvane
