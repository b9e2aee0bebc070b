#pragma once
// The preview's colour model: how a colour channel value becomes a drawing colour or a
// run of segment colours, and the recolouring of a drawn picture.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "preview/preview_item.h"

namespace orvane {

// Icons that use several colours take them from here (index modulo 7).
inline constexpr std::string_view ICON_PALETTE[] = {"#ffffff", "#ff4d4d", "#ffd84d", "#44dd66",
                                                    "#33ccff", "#6b7bff", "#d35bff"};
// The swatches of White, Red, Blue, Purple, Cyan, Yellow, Green: fixed colours and
// segment runs.
inline constexpr std::string_view SEGMENT_PALETTE[] = {"#ffffff", "#ff2b2b", "#246bff", "#e75cff",
                                                       "#00d4ff", "#ffe34d", "#31e66b"};

inline constexpr std::string_view PREVIEW_BACKGROUND = "#010509";
inline constexpr std::string_view PREVIEW_BORDER = "#35516a";
inline constexpr std::string_view PREVIEW_FRAME = "#25384a";
inline constexpr std::string_view MUTED = "#a7b7c4";
inline constexpr std::string_view PREVIEW_DEBUG = "#8ab4ff";
// A dark rig: the pattern set, drawn as a shadow, and the words saying why it is dark.
inline constexpr std::string_view PREVIEW_SHADOW = "#2b3642";
inline constexpr std::string_view PREVIEW_DARK_TEXT = "#ff9f43";

struct PreviewColor {
    std::string color;
    bool keep_multicolor = false;
    int segments = 1;
    bool operator==(const PreviewColor&) const = default;
};

// color_dmx null (absent) or not a whole number: the fallback, single colour.
PreviewColor preview_color_from_dmx(const Json& color_dmx, std::string_view fallback);
std::vector<std::string_view> segment_palette(int count);
std::string_view palette_color(int index);
// "#rrggbb" after trimming, else nothing.
std::optional<std::array<int, 3>> hex_to_rgb(std::string_view text);
// Frame, border, background, caption, debug line and "no colour" are never recoloured.
bool is_reserved_color(std::string_view color);
void recolor_preview_items(std::vector<PreviewItem>& items, std::string_view picker, bool keep_multicolor,
                           int segments);

// The swatch of the colour preset nearest to a colour value: what callers pass as the
// fallback colour.
std::string_view preset_swatch_near(int color_value);
// The swatch of a colour preset by its name ("Red", "Rainbow", ...), for records that
// store a colour by name.
std::optional<std::string_view> preset_swatch_named(std::string_view name);

}  // namespace orvane
