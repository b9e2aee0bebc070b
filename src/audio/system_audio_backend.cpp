// The real audio layer: PortAudio's devices (JACK's left out) numbered as PortAudio
// numbers them, then JACK's clients after them.
#include <algorithm>
#include <variant>

#include "audio/audio_backend.h"
#include "audio/jack_input.h"
#include "audio/portaudio_input.h"

namespace orvane {
namespace {

// Joins PortAudio's devices and JACK's clients into one numbered list and opens an input from
// whichever of the two an entry belongs to. list_devices rebuilds the list and the default
// together, and open_input looks numbers up in that stored list, so a number means what it meant
// at the latest listing. Each entry keeps its origin in a variant, which decides where the open
// call goes.
class SystemAudioBackend : public AudioBackend {
public:
    bool available() override { return true; }

    void refresh() override { portaudio_.refresh(); }

    void list_devices(const std::function<void(const AudioDeviceInfo&)>& visit) override {
        listed_.clear();
        int next = 0;
        default_ = std::nullopt;
        portaudio_.list_devices([&](const PortAudioDevice& device) {
            listed_.push_back({{device.index, device.name, device.max_input_channels}, device.index});
            if (device.default_input && device.max_input_channels > 0) default_ = device.index;
            // Ends one above the highest PortAudio index, even if the indexes have gaps: 0, 1 and
            // 4 make the first JACK client 5.
            next = std::max(next, device.index + 1);
        });
        for (JackSource& source : jack_.sources()) {
            // Counted before the source is moved into the list on the next line.
            const int channels = static_cast<int>(source.ports.size());
            listed_.push_back({{next++, source.client, channels}, std::move(source)});
        }
        // Has to follow both loops, because jack_default searches the finished list. A PortAudio
        // default with input channels takes precedence.
        if (!default_) default_ = jack_default();
        for (const Listed& entry : listed_) visit(entry.info);
    }

    std::unique_ptr<AudioInputStream> open_input(std::optional<int> device, BlockCallback on_block,
                                                 LostCallback on_lost) override {
        // An open before any listing fills the list itself, as both the default and the lookup
        // depend on it.
        if (listed_.empty()) list_devices([](const AudioDeviceInfo&) {});
        const std::optional<int> index = device ? device : default_;
        if (!index) return nullptr;
        for (const Listed& entry : listed_) {
            // Entries without input channels are passed over, so asking for one by number ends in
            // nullptr, as an unknown number does.
            if (entry.info.index != *index || entry.info.max_input_channels < 1) continue;
            if (const auto* source = std::get_if<JackSource>(&entry.where)) {
                return jack_.open_input(*source, std::move(on_block), std::move(on_lost));
            }
            return portaudio_.open_input(std::get<int>(entry.where), std::move(on_block), std::move(on_lost));
        }
        return nullptr;
    }

private:
    struct Listed {
        AudioDeviceInfo info;
        std::variant<int, JackSource> where;  // PortAudio's index, or the JACK client
    };

    // Without a sound card of PortAudio's, JACK's capture ("system") is the default.
    std::optional<int> jack_default() const {
        // Remembers the first JACK client in case none is called "system"; with no JACK entries
        // the result stays empty and opening the default gives nullptr.
        std::optional<int> first;
        for (const Listed& entry : listed_) {
            const auto* source = std::get_if<JackSource>(&entry.where);
            if (!source) continue;
            if (source->client == "system") return entry.info.index;
            if (!first) first = entry.info.index;
        }
        return first;
    }

    PortAudioDevices portaudio_;
    JackInputs jack_;
    std::vector<Listed> listed_;
    std::optional<int> default_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_system_audio_backend() {
    return std::make_unique<SystemAudioBackend>();
}

}  // namespace orvane
