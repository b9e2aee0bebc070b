/*
 * Translates between colour numbers 0-127 and the texts and screen colours shown for them, and
 * reduces free text to one of three button modes. apc_color_option writes what apc_color_value
 * reads back, and the bracketed number makes that round trip exact even for colours without a
 * name, so both must change together.
 */
#include "midi/apc_palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text.h"

namespace orvane {
namespace {

const ApcNamedColor* named(int value) {
    for (const ApcNamedColor& color : APC_NAMED_COLORS) {
        if (color.value == value) return &color;
    }
    return nullptr;
}

int clamp_color(long long value) {
    return static_cast<int>(std::clamp<long long>(value, 0, APC_COLOR_COUNT - 1));
}

std::string three_digits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

// Digits only, read without overflow: a long run of digits saturates instead of throwing.
bool read_digits(std::string_view text, long long& out) {
    if (text.empty()) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Before each step out is at most 1000000, so the multiplication cannot overflow. The cap
        // lies far above 127, so clamping gives the same colour as the full number would.
        out = std::min<long long>(out * 10 + (c - '0'), 1'000'000);
    }
    return true;
}

// A whole number with an optional sign, as a colour field of a hand-edited file may hold.
bool read_whole(std::string_view text, long long& out) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The sign is already removed and read_digits accepts none, so "+-5" is refused.
    if (!read_digits(text, out)) return false;
    if (negative) out = -out;
    return true;
}

}  // namespace

std::string apc_color_name(int value) {
    const ApcNamedColor* color = named(value);
    return color ? std::string(color->name) : "Mapped Color " + three_digits(value);
}

std::string apc_color_hex(int value) {
    value = clamp_color(value);
    if (const ApcNamedColor* color = named(value)) return std::string(color->screen);
    // Unnamed values get an HSV colour converted to RGB. Value 7 has h = 7/96, s = 0.65 and v =
    // 0.75, which falls in sector 0 and gives "#bf7942".
    const double h = (value % 96) / 96.0;
    // The hue repeats after 96 values, but the saturation step flips over that distance, so 7 and
    // 103 still differ.
    const double s = 0.65 + 0.2 * ((value / 32) % 2);
    const double v = 0.75 + 0.2 * ((value / 48) % 2);
    const int sector = static_cast<int>(h * 6.0) % 6;
    const double f = h * 6.0 - std::floor(h * 6.0);
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    // These starting values are those of sector 0; the switch replaces them for 1 to 5.
    double r = v, g = t, b = p;
    switch (sector) {
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        case 5:
            r = v, g = p, b = q;
            break;
        default:
            break;
    }
    char text[8];
    // The largest v is 0.95, so each part fits two hex digits, and the text with its terminator
    // fills the buffer exactly.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(r * 255), static_cast<int>(g * 255),
                  static_cast<int>(b * 255));
    return text;
}

std::string apc_color_option(int value) {
    value = clamp_color(value);
    std::string hex = apc_color_hex(value);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
    return apc_color_name(value) + " [" + three_digits(value) + "] " + hex;
}

int apc_color_value(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return 0;
    // The number in the last brackets wins over the name before it: "Red [009]" gives 9, not 5.
    // Brackets without a plain number fall through to the name search.
    const std::size_t open = text.rfind('[');
    if (open != std::string_view::npos) {
        const std::size_t close = text.find(']', open);
        long long number = 0;
        if (close != std::string_view::npos && read_digits(text.substr(open + 1, close - open - 1), number)) {
            return clamp_color(number);
        }
    }
    const std::string lower = lower_text(text);
    for (const ApcNamedColor& color : APC_NAMED_COLORS) {
        if (lower_text(color.name) == lower) return color.value;
    }
    long long number = 0;
    return read_whole(text, number) ? clamp_color(number) : 0;
}

std::string_view normalize_button_mode(std::string_view text, bool toggle_fallback) {
    // The returned view points at a constant, not into text, so it may outlive the argument.
    const std::string mode = lower_text(trimmed(text));
    if (mode == "latched toggle" || mode == "latched" || mode == "toggle") return BUTTON_MODE_LATCHED;
    if (mode == "on/off trigger" || mode == "on-off trigger" || mode == "on off trigger" || mode == "trigger") {
        return BUTTON_MODE_TRIGGER;
    }
    return toggle_fallback ? BUTTON_MODE_LATCHED : BUTTON_MODE_OFF;
}

}  // namespace orvane
