/*
 * Parses the colon-separated text of mapping keys and targets, and converts controller values
 * between scales and encodings. The key readers check the prefix, split the text with
 * target_fields and read numbers with whole_number, answering nullopt when a needed field is
 * missing or not a number. No state is shared, but the split fields are views into the caller's
 * text, which must outlive them.
 */
#include "midi/midi_targets.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "core/text.h"

namespace orvane {

std::string_view control_type_text(ControlType type) {
    switch (type) {
        case ControlType::slider_knob:
            return "Slider/Knob";
        case ControlType::button:
            return "Button";
        case ControlType::automatic:
            break;
    }
    return "Auto";
}

// Matches through control_type_text, so the labels live in one place; case and spaces count.
std::optional<ControlType> control_type_from_text(std::string_view text) {
    for (ControlType type : {ControlType::automatic, ControlType::slider_knob, ControlType::button}) {
        if (control_type_text(type) == text) return type;
    }
    return std::nullopt;
}

ControlType midi_control_type_for_target(std::string_view target) {
    target = trimmed(target);
    for (std::string_view prefix : {"fixture:", "grand:", "audio:"}) {
        if (target.starts_with(prefix)) return ControlType::slider_knob;
    }
    // The colon in each prefix matters: "grand_button:" does not match "grand:" above, so it gets
    // here.
    for (std::string_view prefix : {"action:", "color:", "cue:", "pattern:", "grand_button:", "effect_trigger:"}) {
        if (target.starts_with(prefix)) return ControlType::button;
    }
    return ControlType::automatic;
}

// Never returns an empty list: empty text gives one empty field, and "a::b" gives three with the
// middle one empty.
std::vector<std::string_view> target_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t colon = text.find(':');
        fields.push_back(trimmed(text.substr(0, colon)));
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    return fields;
}

std::optional<long long> whole_number(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the next multiplication cannot overflow and callers can
        // narrow the result to int, negative or not.
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<MidiCc> midi_cc_from_key(std::string_view key) {
    if (!key.starts_with("control_change:")) return std::nullopt;
    const std::vector<std::string_view> fields = target_fields(key);
    if (fields.size() < 3) return std::nullopt;
    const std::optional<long long> channel = whole_number(fields[1]);
    const std::optional<long long> controller = whole_number(fields[2]);
    if (!channel || !controller) return std::nullopt;
    // Out-of-range numbers wrap instead of failing: channel 16 becomes 0, controller 128 becomes
    // 0.
    return MidiCc{static_cast<int>(*channel & 0x0F), static_cast<int>(*controller & 0x7F)};
}

std::optional<int> midi_led_note_for_key(std::string_view key) {
    if (!key.starts_with("note_on:") && !key.starts_with("note_off:") && !key.starts_with("control_change:")) {
        return std::nullopt;
    }
    const std::vector<std::string_view> fields = target_fields(key);
    if (fields.size() < 3) return std::nullopt;
    // For a control_change key this field is the controller number, used as the note.
    const std::optional<long long> note = whole_number(fields[2]);
    if (!note) return std::nullopt;
    return static_cast<int>(*note & 0x7F);
}

int decode_relative_cc_delta(int raw) {
    raw = std::clamp(raw, 0, 127);
    if (raw == 0 || raw == 64) return 0;
    const int offset = raw - 64;
    const int twos = raw <= 63 ? raw : raw - 128;
    // With the encoding unknown, the smaller movement wins: 127 reads as -1 or 63 and gives -1, 65
    // reads as -63 or 1 and gives 1. A tie goes to the offset reading, so 32 gives -32.
    return std::abs(twos) < std::abs(offset) ? twos : offset;
}

int decode_relative_cc_delta(int raw, std::string_view encoding) {
    raw = std::clamp(raw, 0, 127);
    if (encoding == "Two's Complement") return raw <= 63 ? raw : raw - 128;
    if (encoding == "Offset 64") return raw - 64;
    // Bit 6 is the sign: 65 gives -1, 1 gives 1.
    if (encoding == "Sign Magnitude") return (raw & 0x40) ? -(raw & 0x3F) : raw;
    return decode_relative_cc_delta(raw);
}

int midi_value_to_7bit(double value) {
    // NaN would pass through the clamp, and infinity becomes 0 too, not full scale.
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, 0.0, 255.0);
    return static_cast<int>(std::lround(value / 255.0 * 127.0));
}

double round_half_even(double value) {
    // Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4; the caller's rounding mode is put back
    // afterwards.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    return rounded;
}

}  // namespace orvane
