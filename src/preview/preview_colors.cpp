/*
 * Turns a colour channel value into a drawing colour, and repaints a finished item list with such
 * a colour. A JSON value is first reduced to a whole number, then clamped to 0-255 and matched
 * against ascending bands, giving a colour, a segment count and a flag that keeps the icon's own
 * colours. Recolouring takes those three results and changes only colours that read as hex and are
 * not reserved for the picture's furniture. The palettes are fixed tables of seven, so indexes are
 * wrapped or kept in range before use.
 */
#include "preview/preview_colors.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/channel_tables.h"
#include "core/text.h"

namespace orvane {
namespace {

// The colour value as a whole number: numbers are truncated, texts must be whole numbers.
std::optional<long long> whole_value(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            // The cap comes before the cast because a huge unsigned number would turn negative as
            // a signed one and end up at 0 instead of 255.
            return static_cast<long long>(std::min<std::uint64_t>(value.get<std::uint64_t>(), 1'000'000));
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double real = value.get<double>();
        if (!std::isfinite(real)) return std::nullopt;
        // Casting a double outside the target's range is undefined, so it is clamped first; 12.9
        // gives 12.
        return static_cast<long long>(std::clamp(std::trunc(real), -1e6, 1e6));
    }
    if (value.is_string()) {
        std::string_view text = trimmed(value.get_ref<const std::string&>());
        // from_chars does not accept a leading plus sign, so it is taken off here.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        long long out = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole text must be used up: "12" passes, while "12.5", "12 a" and a number too large
        // for long long give nothing.
        if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
        return out;
    }
    return std::nullopt;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

PreviewColor segment_color(int entry, int segments) {
    return {std::string(SEGMENT_PALETTE[static_cast<std::size_t>(entry)]), false, segments};
}

bool colourable(std::string_view color) {
    return !is_reserved_color(color) && hex_to_rgb(color).has_value();
}

}  // namespace

PreviewColor preview_color_from_dmx(const Json& color_dmx, std::string_view fallback) {
    const std::optional<long long> whole = whole_value(color_dmx);
    if (!whole) return {std::string(fallback), false, 1};
    const int v = static_cast<int>(std::clamp<long long>(*whole, 0, 255));
    // The bands are tested in rising order, so each test relies on the ones before it. Here five
    // values share a colour: 0-4 take entry 0 and 30-34 take entry 6.
    if (v <= 34) return segment_color(v / 5, 1);
    if (v <= 39) return {"#999999", false, 1};
    if (v <= 44) return {"#cccccc", false, 1};
    if (v <= 46) return {"#ffffff", true, 1};
    if (v <= 66) return segment_color(std::min(1, (v - 47) / 10), 2);
    if (v <= 96) return segment_color(std::min(2, (v - 67) / 10), 3);
    // Thirty values in steps of 8 leave the last step shorter: 97-104 is entry 0, 121-126 is entry
    // 3.
    if (v <= 126) return segment_color(std::min(3, (v - 97) / 8), 4);
    if (v <= 150) return segment_color(std::min(4, (v - 127) / 5), 8);
    if (v <= 174) return segment_color(std::min(5, (v - 151) / 4), 16);
    if (v <= 214) return segment_color(std::min(6, (v - 175) / 6), 32);
    if (v <= 247) return {"#bbbbbb", false, 1};
    return {"#ffaa33", false, 1};
}

std::vector<std::string_view> segment_palette(int count) {
    const int n = std::max(1, count);
    std::vector<std::string_view> colors;
    colors.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) colors.push_back(SEGMENT_PALETTE[static_cast<std::size_t>(i % 7)]);
    return colors;
}

std::string_view palette_color(int index) {
    // The remainder of a negative number is negative in C++, so 7 is added and the remainder taken
    // again: -1 becomes 6.
    const int i = ((index % 7) + 7) % 7;
    return ICON_PALETTE[static_cast<std::size_t>(i)];
}

std::optional<std::array<int, 3>> hex_to_rgb(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 7 || text.front() != '#') return std::nullopt;
    std::array<int, 3> rgb{};
    for (std::size_t i = 0; i < 3; ++i) {
        const int high = hex_digit(text[1 + 2 * i]);
        const int low = hex_digit(text[2 + 2 * i]);
        // One bad digit rejects the whole text; otherwise "#ff9f43" gives 255, 159, 67.
        if (high < 0 || low < 0) return std::nullopt;
        rgb[i] = high * 16 + low;
    }
    return rgb;
}

bool is_reserved_color(std::string_view color) {
    color = trimmed(color);
    if (color.empty()) return true;
    for (std::string_view reserved : {PREVIEW_FRAME, PREVIEW_BORDER, PREVIEW_BACKGROUND, MUTED, PREVIEW_DEBUG}) {
        // Only the given colour is lowered, so the reserved constants must be written in lower
        // case.
        if (color.size() == reserved.size() &&
            std::equal(color.begin(), color.end(), reserved.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
            return true;
        }
    }
    return false;
}

void recolor_preview_items(std::vector<PreviewItem>& items, std::string_view picker, bool keep_multicolor,
                           int segments) {
    if (keep_multicolor) return;
    if (!hex_to_rgb(picker)) return;
    // Pointers into items stay valid because the vector is not resized below.
    std::vector<PreviewItem*> collected;
    for (PreviewItem& item : items) {
        if (colourable(item.fill) || (item.has_outline() && colourable(item.outline))) collected.push_back(&item);
    }
    if (collected.empty()) return;
    const long long n = std::max(1, segments);
    const long long total = static_cast<long long>(collected.size());
    const std::string picked(trimmed(picker));
    for (long long k = 0; k < total; ++k) {
        // Items are shared out in drawing order as even runs: 7 items over 3 segments give runs of
        // 3, 2 and 2. Past seven segments the palette starts again.
        const std::string_view color =
            n == 1 ? std::string_view(picked)
                   : SEGMENT_PALETTE[static_cast<std::size_t>(std::min(n - 1, k * n / total) % 7)];
        PreviewItem& item = *collected[static_cast<std::size_t>(k)];
        // Fill and outline are tested separately, so an item with a reserved outline keeps it
        // while its fill changes.
        if (colourable(item.fill)) item.fill = color;
        if (item.has_outline() && colourable(item.outline)) item.outline = color;
    }
}

std::string_view preset_swatch_near(int color_value) {
    return nearest_color_preset(color_value).swatch;
}

std::optional<std::string_view> preset_swatch_named(std::string_view name) {
    for (const NamedColor& preset : COLOR_PRESETS) {
        if (preset.name == name) return preset.swatch;
    }
    return std::nullopt;
}

}  // namespace orvane
