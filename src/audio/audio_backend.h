#pragma once
// The audio layer as the engine sees it: list devices, open one mono float input at the
// device's own rate, whose blocks arrive on the layer's own thread. Every call but the
// stream's callbacks is made on the monitor's device thread.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace orvane {

struct AudioDeviceInfo {
    int index = 0;
    std::string name;
    int max_input_channels = 0;
};

// An open, running input. Destroying it stops it (if still running) and releases it; a
// stream whose device or server died is let go without waiting on it.
class AudioInputStream {
public:
    virtual ~AudioInputStream() = default;
    // Stops the flow of blocks; no callback runs once this returns.
    virtual void stop() = 0;
};

class AudioBackend {
public:
    // Called on the audio layer's thread for every block, with the rate the device runs
    // at; an empty span is a block the layer could not deliver.
    using BlockCallback = std::function<void(std::span<const float> block, double sample_rate)>;
    // Called once, from any thread, when the stream stopped by itself: its device or
    // server went away.
    using LostCallback = std::function<void()>;

    virtual ~AudioBackend() = default;

    // False when the audio layer could not be loaded or started.
    virtual bool available() = 0;
    // Forgets what was found before, so the next listing shows what is there now.
    virtual void refresh() {}
    // Every device in the layer's order; may throw part-way, after the devices visited.
    virtual void list_devices(const std::function<void(const AudioDeviceInfo&)>& visit) = 0;
    // Opens and starts 1 channel on the device (the layer's default input when none is
    // given) at its own rate, block size left to the layer. Nothing on failure.
    virtual std::unique_ptr<AudioInputStream> open_input(std::optional<int> device, BlockCallback on_block,
                                                         LostCallback on_lost) = 0;
};

// The real audio layer: JACK clients through JACK itself, other devices through PortAudio.
std::unique_ptr<AudioBackend> make_system_audio_backend();

}  // namespace orvane
