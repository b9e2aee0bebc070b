#pragma once
// What a cue's tile shows: its colour, its text colour, its thumbnail's inputs and its
// place in the grid. The page and the cue player's grid follow the same rules.
#include <string>
#include <string_view>

#include "core/json.h"

namespace orvane {

inline constexpr int CUE_GRID_COLUMNS = 5;
// Above this many cues the tiles go without thumbnails: each is a drawing of its own.
inline constexpr int CUE_THUMBNAIL_LIMIT = 72;
inline constexpr int CUE_THUMBNAIL_WIDTH = 148;
inline constexpr int CUE_THUMBNAIL_HEIGHT = 88;
inline constexpr const char* CUE_TILE_NO_PRESET = "#777777";

// The swatch of the cue's colour preset; grey for a number, an unknown name or a
// record that is no object.
std::string cue_color(const Json& cue);
// Black on the light tile colours, white on the rest.
std::string cue_text_color(std::string_view tile_color);

struct CuePreviewSpec {
    int group;
    int graphic;
    std::string color;  // the fallback colour the thumbnail paints with
    int effect;
    int size;
    int color_value;
};
CuePreviewSpec cue_preview_spec(const Json& cue);

// All a tile shows of a cue, taken once when the cue is stored: a grid then draws and
// compares its tiles without reading the records.
struct CueTileFacts {
    std::string color;
    CuePreviewSpec preview;
};
CueTileFacts cue_tile_facts(const Json& cue);
// The members of a record the facts are taken from.
bool cue_tile_fact_key(std::string_view key);

bool cue_thumbnails_shown(int cue_count);
struct TilePlace {
    int row;
    int column;
};
// Where cue index goes among count cues: the notice line takes row 0 when thumbnails
// are hidden.
TilePlace cue_tile_place(int index, int cue_count);
// "{n} cues loaded. Tile thumbnails are hidden for smoother control."
std::string cue_thumbnail_notice(int cue_count);

}  // namespace orvane
