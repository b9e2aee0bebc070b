/*
 * Turns a stored input text into the device to open. resolve_input takes the number from
 * input_text_index, then walks the list once and keeps two candidates, one with the same name and
 * one with the same number. The name wins; the number serves only when the names agree as far as
 * they go.
 */
#include "audio/input_choice.h"

#include <charconv>
#include <climits>

#include "core/text.h"

namespace orvane {
namespace {

bool one_starts_the_other(std::string_view a, std::string_view b) {
    // Every string starts with an empty one, so an empty name has to be ruled out first.
    if (a.empty() || b.empty()) return false;
    return a.size() <= b.size() ? b.starts_with(a) : a.starts_with(b);
}

}  // namespace

std::string input_text(const AudioDeviceInfo& device) {
    return std::to_string(device.index) + ": " + device.name;
}

std::optional<int> input_text_index(std::string_view device_text) {
    const std::string text = trimmed_text(device_text);
    if (text.empty() || text == "Default") return std::nullopt;
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string digits = trimmed_text(std::string_view(text).substr(0, colon));
    std::string_view number = digits;
    // from_chars takes a minus but no plus, so "+3" loses its sign here; "+-3" keeps it and fails
    // to parse.
    if (number.size() > 1 && number[0] == '+' && number[1] != '-') number.remove_prefix(1);
    long long index = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), index);
    if (number.empty() || result.ptr != number.data() + number.size()) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range || index < INT_MIN || index > INT_MAX) return -1;  // no such device
    return static_cast<int>(index);
}

InputChoice resolve_input(std::string_view device_text, const std::vector<AudioDeviceInfo>& devices) {
    const std::optional<int> index = input_text_index(device_text);
    if (!index) return {true, std::nullopt};
    const std::string text = trimmed_text(device_text);
    const std::string name = trimmed_text(std::string_view(text).substr(text.find(':') + 1));
    const AudioDeviceInfo* by_name = nullptr;
    const AudioDeviceInfo* at_index = nullptr;
    for (const AudioDeviceInfo& device : devices) {
        if (device.max_input_channels < 1) continue;
        const bool same_name = trimmed_text(device.name) == name;
        // The first device of that name stands unless a later one also has the stored number: "5:
        // Mic" with Mic at 3 and 5 gives 5, with Mic at 3 and 7 gives 3.
        if (same_name && (!by_name || device.index == *index)) by_name = &device;
        if (device.index == *index) at_index = &device;
    }
    if (by_name) return {true, by_name->index};
    // A text without a name, or a name the layer cut short, goes by its number.
    if (at_index && (name.empty() || one_starts_the_other(trimmed_text(at_index->name), name))) {
        return {true, at_index->index};
    }
    return {};
}

}  // namespace orvane
