#include "audio/portaudio_input.h"

#include <pa_jack.h>
#include <portaudio.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "audio/jack_input.h"
#include "core/guarded.h"

namespace orvane {
namespace {

class PortAudioStream : public AudioInputStream {
public:
    PortAudioStream(AudioBackend::BlockCallback on_block, AudioBackend::LostCallback on_lost)
        : on_block_(std::move(on_block)), on_lost_(std::move(on_lost)) {}
    ~PortAudioStream() override {
        stop();
        // A stream that ended by itself may sit on a device that no longer answers.
        if (stream_ && !ended_.load()) Pa_CloseStream(stream_);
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
        rate_ = info->defaultSampleRate;
        if (Pa_OpenStream(&stream_, &input, nullptr, rate_, paFramesPerBufferUnspecified, paNoFlag,
                          &PortAudioStream::callback, this) != paNoError) {
            stream_ = nullptr;
            return false;
        }
        if (const PaStreamInfo* opened = Pa_GetStreamInfo(stream_)) rate_ = opened->sampleRate;
        Pa_SetStreamFinishedCallback(stream_, &PortAudioStream::finished);
        if (Pa_StartStream(stream_) != paNoError) return false;
        running_ = true;
        return true;
    }

    void stop() override {
        if (!running_) return;
        running_ = false;
        if (!ended_.load()) Pa_StopStream(stream_);
    }

private:
    static int callback(const void* input, void*, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self_ptr) {
        auto* self = static_cast<PortAudioStream*>(self_ptr);
        try {
            const float* samples = static_cast<const float*>(input);
            self->on_block_(samples ? std::span<const float>(samples, frames) : std::span<const float>(), self->rate_);
        } catch (const std::exception& e) {
            // Nothing may unwind into the audio layer's thread.
            log_failure("delivering an audio block", e.what());
        }
        return paContinue;
    }

    // The stream ended without being asked: the device went away.
    static void finished(void* self_ptr) {
        auto* self = static_cast<PortAudioStream*>(self_ptr);
        if (!self->running_) return;
        self->ended_.store(true);
        if (self->on_lost_) self->on_lost_();
    }

    AudioBackend::BlockCallback on_block_;
    AudioBackend::LostCallback on_lost_;
    PaStream* stream_ = nullptr;
    double rate_ = 44100.0;
    std::atomic<bool> running_{false};
    std::atomic<bool> ended_{false};
};

// JACK's devices are left to the JACK layer of our own: once a server dies, PortAudio's
// JACK part (when it loaded after all) can neither stop a stream nor be shut down.
bool jack_device(const PaDeviceInfo& info) {
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info.hostApi);
    return api && api->type == paJACK;
}

// PortAudio's JACK part would join a running server as a client of its own, woken every
// period for nothing (JACK's clients are ours to open), and could not be shut down once
// that server died. It stays off the server when JACK refuses its client name: JACK takes
// at most 63 characters, PortAudio asks only that the name fit jack_client_name_size(),
// which counts the end of the string and one more. Should either library change, the
// JACK part loads as before and PortAudio is simply never restarted.
bool initialise_without_jack() {
    quiet_jack_messages();
    static const std::string refused(64, 'o');  // PortAudio keeps the pointer
    PaJack_SetClientName(refused.c_str());
    return Pa_Initialize() == paNoError;
}

}  // namespace

PortAudioDevices::PortAudioDevices() : initialised_(initialise_without_jack()) {}

PortAudioDevices::~PortAudioDevices() {
    if (initialised_ && safe_to_terminate()) Pa_Terminate();
}

bool PortAudioDevices::safe_to_terminate() const {
    return Pa_HostApiTypeIdToHostApiIndex(paJACK) < 0;
}

void PortAudioDevices::refresh() {
    // Devices plugged in since are found only by starting PortAudio again, which its JACK
    // part does not survive, nor an open stream.
    if (!initialised_ || open_streams_->load() > 0 || !safe_to_terminate()) return;
    Pa_Terminate();
    initialised_ = initialise_without_jack();
}

void PortAudioDevices::list_devices(const std::function<void(const PortAudioDevice&)>& visit) {
    if (!initialised_) return;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    if (count < 0) throw std::runtime_error(Pa_GetErrorText(count));
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info) throw std::runtime_error("device information unavailable");
        if (jack_device(*info)) continue;
        visit(
            PortAudioDevice{i, info->name ? info->name : "", info->maxInputChannels, i == Pa_GetDefaultInputDevice()});
    }
}

std::unique_ptr<AudioInputStream> PortAudioDevices::open_input(int device, AudioBackend::BlockCallback on_block,
                                                               AudioBackend::LostCallback on_lost) {
    if (!initialised_ || device < 0 || device >= Pa_GetDeviceCount()) return nullptr;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info || jack_device(*info)) return nullptr;
    auto stream = std::make_unique<PortAudioStream>(std::move(on_block), std::move(on_lost));
    if (!stream->open(device)) return nullptr;
    return std::make_unique<CountedStream>(std::move(stream), open_streams_);
}

}  // namespace orvane
