/*
 * Turns a cue record into what its tile draws: a swatch, numbers for the thumbnail and a grid
 * position. Absent members get defaults, so an incomplete cue still has a tile. cue_tile_facts
 * gathers the colour and the thumbnail numbers together, while the grid functions need only the
 * cue count and index.
 */
#include "cues/cue_tiles.h"

#include <cstdlib>

#include "core/channel_tables.h"
#include "core/text.h"
#include "core/value_functions.h"
#include "cues/cue_form.h"

namespace orvane {
namespace {

const NamedColor* color_preset(std::string_view name) {
    for (const NamedColor& entry : COLOR_PRESETS) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Hands back a reference into the cue or to the fallback, so the fallback must outlive its use;
// that is why callers pass static values, not temporaries.
const Json& member(const Json& cue, const char* key, const Json& fallback) {
    const auto it = cue.find(key);
    return it == cue.end() ? fallback : *it;
}

}  // namespace

std::string cue_color(const Json& cue) {
    if (!cue.is_object()) return CUE_TILE_NO_PRESET;
    // A cue with no colour counts as White, unlike one whose colour is a number, which gets the
    // grey.
    static const Json white = "White";
    const Json& color = member(cue, "color", white);
    if (!color.is_string()) return CUE_TILE_NO_PRESET;
    const NamedColor* preset = color_preset(color.get_ref<const std::string&>());
    return preset ? std::string(preset->swatch) : CUE_TILE_NO_PRESET;
}

std::string cue_text_color(std::string_view tile_color) {
    // Lowered first, so #FFE34D matches too.
    const std::string lower = lower_text(tile_color);
    for (std::string_view light : {"#ffffff", "#ffe34d", "#ffaa33", "#cccccc"}) {
        if (lower == light) return "#000000";
    }
    return "#ffffff";
}

CuePreviewSpec cue_preview_spec(const Json& cue) {
    if (!cue.is_object()) return {0, 0, "#ffffff", 0, 85, 2};
    static const Json group_default = "Basic Geometry 1", look_default = "Manual Pattern", white = "White";
    static const Json zero = 0, size_default = 85;
    CuePreviewSpec thumb{};
    const Json& group = member(cue, "group", group_default);
    thumb.group = group.is_string() ? named_value(GROUP_PRESETS, group.get_ref<const std::string&>(), 0) : clamp(group);
    thumb.graphic = clamp(member(cue, "graphic", zero));
    thumb.size = clamp(member(cue, "size", size_default));
    const Json& color = member(cue, "color", white);
    if (color.is_string()) {
        const NamedColor* preset = color_preset(color.get_ref<const std::string&>());
        thumb.color_value = preset ? preset->value : 2;
        thumb.color = preset ? std::string(preset->swatch) : "#ffffff";
    } else {
        // A number keeps its own clamped value for the thumbnail and borrows only the swatch from
        // the nearest preset.
        thumb.color_value = clamp(color);
        thumb.color = std::string(nearest_color_preset(thumb.color_value).swatch);
    }
    const Json& look = member(cue, "look", look_default);
    thumb.effect = named_value(LOOK_EFFECTS, look.is_string() ? look.get_ref<const std::string&>() : "", 0);
    return thumb;
}

CueTileFacts cue_tile_facts(const Json& cue) {
    return {cue_color(cue), cue_preview_spec(cue)};
}

bool cue_tile_fact_key(std::string_view key) {
    // Must list the same members that cue_color and cue_preview_spec read; a new one read there
    // belongs here too.
    return key == "color" || key == "group" || key == "graphic" || key == "size" || key == "look";
}

bool cue_thumbnails_shown(int cue_count) {
    return cue_count <= CUE_THUMBNAIL_LIMIT;
}

TilePlace cue_tile_place(int index, int cue_count) {
    // Index 7 among 40 cues lands in row 1, column 2; among 80, past the limit of 72, it lands in
    // row 2.
    const int offset = cue_thumbnails_shown(cue_count) ? 0 : 1;
    return {index / CUE_GRID_COLUMNS + offset, index % CUE_GRID_COLUMNS};
}

std::string cue_thumbnail_notice(int cue_count) {
    return std::to_string(cue_count) + " cues loaded. Tile thumbnails are hidden for smoother control.";
}

}  // namespace orvane
