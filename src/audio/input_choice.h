#pragma once
// Which device a stored input text means. The text is "{index}: {name}" as listed; the
// name decides, since the numbers shift as devices come and go, and the number only
// breaks a tie or stands for a name the layer cut short.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_backend.h"

namespace orvane {

// "{index}: {name}" of a device.
std::string input_text(const AudioDeviceInfo& device);

// The number before the first ":" (nullopt for "Default", no ":" or no number there;
// -1 for a number out of range).
std::optional<int> input_text_index(std::string_view text);

// What to open for a text among the devices.
struct InputChoice {
    bool found = false;         // false: that input is not there
    std::optional<int> device;  // nullopt: the layer's default input
};
InputChoice resolve_input(std::string_view text, const std::vector<AudioDeviceInfo>& devices);

}  // namespace orvane
