/*
 * Narrows JSON, numeric text and floating-point input to bounded ints, and words those ints for
 * display. The JSON clamp settles integers itself and sends the rest through as_real to the double
 * clamp, so unreadable input ends at the low bound instead of throwing. mode_text joins the
 * pieces: it clamps the value, words its range with mode_for_value, then adds a suffix chosen by
 * the channel key.
 */
#include "core/value_functions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/constants.h"
#include "core/pattern_slots.h"
#include "core/text.h"

namespace orvane {
namespace {

// Decimal text as a real: optional sign, digits, point, exponent. No hex, no junk.
bool parse_whole(std::string_view text, long long& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    // The whole text must be consumed, so "12.0" fails at the point; a number too large for long
    // long fails through ec.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool as_real(const Json& value, double& out) {
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1.0 : 0.0;
        return true;
    }
    if (value.is_number()) {
        out = value.get<double>();
        return true;
    }
    if (value.is_string()) return parse_real_text(value.get_ref<const std::string&>(), out);
    return false;
}

}  // namespace

int clamp(double value, int low, int high) {
    // Infinity gives low too, even when positive. The bounds are tested before the cast because
    // converting a double outside int's range is undefined behaviour.
    if (!std::isfinite(value)) return low;
    const double truncated = std::trunc(value);
    if (truncated <= low) return low;
    if (truncated >= high) return high;
    return static_cast<int>(truncated);
}

int clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

int clamp(const Json& value, int low, int high) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            // Compared in 64 bits before narrowing, so 4294967297 gives high instead of wrapping
            // to 1. This relies on high not being negative.
            return v >= static_cast<std::uint64_t>(high) ? high : clamp(static_cast<int>(v), low, high);
        }
        const auto v = value.get<std::int64_t>();
        if (v <= low) return low;
        if (v >= high) return high;
        return static_cast<int>(v);
    }
    double real = 0.0;
    if (!as_real(value, real)) return low;
    return clamp(real, low, high);
}

int clamp_addr(const Json& value) {
    long long whole = 0;
    if (value.is_boolean()) {
        whole = value.get<bool>() ? 1 : 0;
    } else if (value.is_number_integer()) {
        return clamp(value, 1, DMX_SLOTS);
    } else if (value.is_number_float()) {
        // A JSON float is truncated, so 12.7 gives address 12, but the text "12.7" is refused by
        // parse_whole and gives 1.
        const double real = value.get<double>();
        if (!std::isfinite(real)) return 1;
        return clamp(real, 1, DMX_SLOTS);
    } else if (value.is_string()) {
        if (!parse_whole(value.get_ref<const std::string&>(), whole)) return 1;
    } else {
        return 1;
    }
    return static_cast<int>(std::clamp<long long>(whole, 1, DMX_SLOTS));
}

int percent(const Json& value) {
    // Integer division rounds down: 254 gives 25400 / 255 = 99, and only 255 reaches 100.
    return clamp(value) * 100 / 255;
}

std::string mode_for_value(std::span<const ValueRange> ranges, int value) {
    const int v = clamp(value);
    // The first match wins where ranges overlap, so their order in the table counts.
    for (const ValueRange& range : ranges) {
        if (range.low <= v && v <= range.high) {
            std::string text(range.name);
            text += " (" + std::to_string(range.low);
            if (range.high != range.low) text += "-" + std::to_string(range.high);
            return text + ")";
        }
    }
    return "Unknown range";
}

int graphic_slot(int group, int graphic) {
    const SlotPlan plan = slot_plan_for_group(group);
    // With a step of 10 and 20 slots, graphic 57 falls in slot 5, and 255 would be 25 but is held
    // to 19. The plan's step must not be zero.
    return std::min(plan.count - 1, clamp(graphic) / plan.step);
}

const NamedColor& nearest_fixed_color(int value) {
    const NamedColor* best = &FIXED_COLORS[0];
    for (const NamedColor& color : FIXED_COLORS) {
        // Starting from the first entry, a strict comparison moves on only for a closer one, which
        // keeps the earlier on a tie; the table must not be empty.
        if (std::abs(color.value - value) < std::abs(best->value - value)) best = &color;
    }
    return *best;
}

std::string mode_text(ChannelMap map, std::string_view key, int value, int group) {
    const ChannelEntry* entry = find_channel(map, key);
    if (!entry) return "";
    // Clamped once here, so the suffixes below describe the same value as the base text.
    value = clamp(value);
    std::string base = mode_for_value(entry->ranges, value);
    if (key == "group") {
        std::string name = "Unknown";
        for (const ValueRange& range : GROUP_RANGES) {
            if (range.low <= value && value <= range.high) {
                name = range.name;
                break;
            }
        }
        // The style number is the value divided by 25, rounded down, so 130 shows style 5; the
        // name comes separately from GROUP_RANGES.
        return base + " / style " + std::to_string(value / 25) + " (" + name + ")";
    }
    if (key == "graphic") {
        const SlotPlan plan = slot_plan_for_group(group);
        const int slot = graphic_slot(group, value);
        // Shows the slot's whole span of graphics, not the value itself, since each value in a
        // slot selects the same one.
        const int start = slot_graphic(slot, plan.step);
        const int end = slot_last_graphic(slot, plan.step);
        return base + " / slot " + std::to_string(slot) + " (G:" + std::to_string(start) + "-" + std::to_string(end) +
               ")";
    }
    // A color value above 34 matches no later key either and returns the base text alone.
    if (key == "color" && value <= 34) return base + " / nearest " + std::string(nearest_fixed_color(value).name);
    if (key == "master" || key == "red" || key == "green" || key == "blue" || key == "size") {
        return base + " / " + std::to_string(percent(value)) + "%";
    }
    return base;
}

}  // namespace orvane
