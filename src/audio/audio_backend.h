#pragma once
// The audio layer as the engine sees it: list devices, open one mono 44.1 kHz float
// input whose blocks arrive on the layer's own thread.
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

// An open, running input. Destroying it stops it (if still running) and releases it.
class AudioInputStream {
public:
    virtual ~AudioInputStream() = default;
    // Stops the flow of blocks; no callback runs once this returns.
    virtual void stop() = 0;
};

class AudioBackend {
public:
    // Called on the audio layer's thread for every block; an empty span is a block
    // the layer could not deliver.
    using BlockCallback = std::function<void(std::span<const float> block)>;

    virtual ~AudioBackend() = default;

    // False when the audio layer could not be loaded or started.
    virtual bool available() = 0;
    // Every device in the layer's order; may throw part-way, after the devices visited.
    virtual void list_devices(const std::function<void(const AudioDeviceInfo&)>& visit) = 0;
    // Opens and starts 1 channel at 44,100 Hz on the device (the layer's default input
    // when none is given), block size left to the layer. Nothing on failure.
    virtual std::unique_ptr<AudioInputStream> open_input(std::optional<int> device, BlockCallback on_block) = 0;
};

// The real audio layer (PortAudio).
std::unique_ptr<AudioBackend> make_portaudio_backend();

}  // namespace orvane
