/*
 * Describes, as compile-time tables, what each DMX channel of a fixture means and which named
 * values can be picked for it. A profile's channel map ties a string key to an offset and to the
 * value ranges of that channel; the same key then selects preset ranges through range_presets and
 * membership in the key sets through key_in. Code that works by key therefore runs unchanged on
 * both profiles, while offsets hold for one profile only. Ranges and presets repeat the same
 * boundaries in separate tables, so a changed boundary has to be changed in each of them.
 */
#pragma once
// The two channel profiles of the projectors, their value ranges, the preset tables the
// pages and looks pick from, and the key sets behind highlighting and effect gating.
#include <span>
#include <string_view>

namespace orvane {

// A span of channel values with both ends included. Each range table below runs from 0 to 255 in
// ascending order without gaps or overlaps, so a channel value falls in exactly one entry; keep
// that when splitting a range.
struct ValueRange {
    int low;
    int high;
    std::string_view name;
};

// One channel of a profile. Keys are unique within a map, which matters because find_channel stops
// at the first match.
struct ChannelEntry {
    std::string_view label;
    std::string_view key;
    // Counted from 0 at the fixture's start address, which itself counts from 1. A fixture
    // starting at 101 with offset 9 uses frame index 100 + 9 = 109, which is DMX address 110.
    int offset;
    std::string_view category;
    // A view, not a copy: the array behind it must outlive the entry, as the constant tables here
    // do.
    std::span<const ValueRange> ranges;
};

using ChannelMap = std::span<const ChannelEntry>;

// A name with the single value that selects it, where NamedRange gives the whole span.
struct NamedValue {
    std::string_view name;
    int value;
};

// Holds the same data as ValueRange but with the name first, so initialisers cannot be moved
// between the two tables unchanged.
struct NamedRange {
    std::string_view name;
    int low;
    int high;
};

struct NamedColor {
    std::string_view name;
    // The value for the colour channel; it has no numeric relation to the swatch, which is only
    // the "#rrggbb" text of a matching screen colour.
    int value;
    std::string_view swatch;
};

// --- value ranges -------------------------------------------------------------------
inline constexpr ValueRange MASTER_RANGES[] = {{0, 0, "Off"}, {1, 255, "Dimmer"}};
inline constexpr ValueRange STROBE_RANGES[] = {{0, 9, "Open / no strobe"}, {10, 255, "Strobe slow → fast"}};
// The first entry lumps the seven fixed colours together; COLOR_RANGE_PRESETS splits the same 0-34
// into steps of five.
inline constexpr ValueRange COLOR_RANGES[] = {
    {0, 34, "Fixed color"},          {35, 39, "Overall color change"}, {40, 44, "Pattern initial color"},
    {45, 46, "Seven-color rainbow"}, {47, 66, "2 segment colors"},     {67, 96, "3 segment colors"},
    {97, 126, "4 segment colors"},   {127, 150, "8 segment colors"},   {151, 174, "16 segment colors"},
    {175, 214, "32 segment colors"}, {215, 247, "Analog color mix"},   {248, 255, "Color gradient"}};
// Direction and speed share the channel, so going from 127 to 128 jumps from the fastest forward
// flow to the slowest reverse one.
inline constexpr ValueRange COLOR_FLOW_RANGES[] = {
    {0, 9, "Stopped"}, {10, 127, "Forward slow → fast"}, {128, 255, "Reverse slow → fast"}};
inline constexpr ValueRange GRAPHIC_RANGES[] = {{0, 255, "Pattern number"}};
// The reserved groups are listed here to keep the table free of gaps, although GROUP_RANGE_PRESETS
// does not offer them.
inline constexpr ValueRange GROUP_RANGES[] = {{0, 24, "Static group 1 basic"}, {25, 49, "Static group 2 basic"},
                                              {50, 74, "Static group 3 edge"}, {75, 99, "Static group 4 punch"},
                                              {100, 124, "Reserved"},          {125, 149, "ILDA animation 1"},
                                              {150, 174, "ILDA animation 2"},  {175, 199, "Reserved animation 3"},
                                              {200, 224, "ILDA animation 4"},  {225, 255, "Hand drawn / app"}};
// The slot carries this channel inverted compared with its control: channel_hold reads a slot of
// 55 back as 255 - 55 = 200 before comparing.
inline constexpr ValueRange SIZE_RANGES[] = {{0, 255, "Manual size"}};
inline constexpr ValueRange SCALE_RANGES[] = {{0, 15, "Manual size only"},
                                              {16, 55, "Small → large"},
                                              {56, 95, "Large → small"},
                                              {96, 135, "Scaling speed"},
                                              {136, 175, "2-point irregular scale"},
                                              {176, 215, "3/4 irregular scale"},
                                              {216, 255, "Quadratic irregular scale"}};
// The lower half sets a position and the upper half a speed, so crossing from 127 to 128 turns a
// still angle into continuous movement. The two flip channels below split at the same point.
inline constexpr ValueRange ROT_RANGES[] = {
    {0, 127, "Rotation angle"}, {128, 191, "Clockwise speed"}, {192, 255, "Counter-clockwise speed"}};
inline constexpr ValueRange ROT_X_RANGES[] = {{0, 127, "Horizontal flip position"},
                                              {128, 255, "Horizontal flip speed"}};
inline constexpr ValueRange ROT_Y_RANGES[] = {{0, 127, "Vertical flip position"}, {128, 255, "Vertical flip speed"}};
inline constexpr ValueRange X_POS_RANGES[] = {{0, 255, "Horizontal position"}};
inline constexpr ValueRange Y_POS_RANGES[] = {{0, 255, "Vertical position"}};
// Both 0 and 1 mean off. The effect and gradient channels have the same two-value off range, so
// testing for 0 alone would miss a channel that is off at 1.
inline constexpr ValueRange WAVE_RANGES[] = {{0, 1, "No wave"}, {2, 255, "Wave amplitude/speed"}};
inline constexpr ValueRange EFFECT_RANGES[] = {
    {0, 1, "No built-in effect"},   {2, 202, "Built-in effect select"},    {203, 214, "Line effect"},
    {215, 224, "Animation effect"}, {225, 234, "Outdoor landmark effect"}, {235, 255, "Random all effects"}};
inline constexpr ValueRange EFFECT_SPEED_RANGES[] = {{0, 1, "System default speed"},
                                                     {2, 255, "Manual speed slow → fast"}};
// The red, green and blue channels appear only in MODE_20; a lookup of their keys in MODE_16 gives
// nullptr.
inline constexpr ValueRange RED_RANGES[] = {{0, 255, "Red linear dimmer"}};
inline constexpr ValueRange GREEN_RANGES[] = {{0, 255, "Green linear dimmer"}};
inline constexpr ValueRange BLUE_RANGES[] = {{0, 255, "Blue linear dimmer"}};
inline constexpr ValueRange GRADIENT_RANGES[] = {
    {0, 1, "No gradient drawing"},         {2, 63, "Manual gradient 1"},      {64, 127, "Manual gradient 2"},
    {128, 153, "Auto gradient add"},       {154, 179, "Auto gradient minus"}, {180, 205, "Auto add/minus reverse"},
    {206, 255, "Auto add/minus isotropic"}};

// --- channel maps -------------------------------------------------------------------
inline constexpr ChannelEntry MODE_16[] = {
    {"Master Dimmer", "master", 0, "Level", MASTER_RANGES},
    {"Strobe", "strobe", 1, "Strobe", STROBE_RANGES},
    {"Color Select", "color", 2, "Color", COLOR_RANGES},
    {"Color Flow Rate", "color_flow", 3, "Color Flow", COLOR_FLOW_RANGES},
    {"Graphic Select", "graphic", 4, "Pattern #", GRAPHIC_RANGES},
    {"Graphic Group", "group", 5, "Pattern Style", GROUP_RANGES},
    {"Pattern Size", "size", 6, "Size", SIZE_RANGES},
    {"Auto Scaling", "scale", 7, "Scale FX", SCALE_RANGES},
    {"Center Rotate", "rot_center", 8, "Center Rotate", ROT_RANGES},
    {"X Scale", "rot_x", 9, "X Scale", ROT_X_RANGES},
    {"Y Scale", "rot_y", 10, "Y Scale", ROT_Y_RANGES},
    {"Horizontal Move", "x_pos", 11, "X Position", X_POS_RANGES},
    {"Vertical Move", "y_pos", 12, "Y Position", Y_POS_RANGES},
    {"X Wave", "wave_x", 13, "Wave", WAVE_RANGES},
    {"Dynamic Effect", "effect", 14, "Built-In FX", EFFECT_RANGES},
    {"Effect Speed", "effect_speed", 15, "FX Speed", EFFECT_SPEED_RANGES},
};

// Holds every key of MODE_16 plus red, green, blue and gradient. The three colour dimmers sit
// right after the master, so strobe to wave_x move up by 3 (size goes from 6 to 9), and gradient
// pushes effect and effect_speed up by 4 (14 to 18, 15 to 19). Each offset equals the entry's
// position in the table.
inline constexpr ChannelEntry MODE_20[] = {
    {"Master Dimmer", "master", 0, "Level", MASTER_RANGES},
    {"Red Dimmer", "red", 1, "Red", RED_RANGES},
    {"Green Dimmer", "green", 2, "Green", GREEN_RANGES},
    {"Blue Dimmer", "blue", 3, "Blue", BLUE_RANGES},
    {"Strobe", "strobe", 4, "Strobe", STROBE_RANGES},
    {"Color Select", "color", 5, "Color", COLOR_RANGES},
    {"Color Flow Rate", "color_flow", 6, "Color Flow", COLOR_FLOW_RANGES},
    {"Graphic Select", "graphic", 7, "Pattern #", GRAPHIC_RANGES},
    {"Graphic Group", "group", 8, "Pattern Style", GROUP_RANGES},
    {"Pattern Size", "size", 9, "Size", SIZE_RANGES},
    {"Auto Scaling", "scale", 10, "Scale FX", SCALE_RANGES},
    {"Center Rotate", "rot_center", 11, "Center Rotate", ROT_RANGES},
    {"X Scale", "rot_x", 12, "X Scale", ROT_X_RANGES},
    {"Y Scale", "rot_y", 13, "Y Scale", ROT_Y_RANGES},
    {"Horizontal Move", "x_pos", 14, "X Position", X_POS_RANGES},
    {"Vertical Move", "y_pos", 15, "Y Position", Y_POS_RANGES},
    {"X Wave", "wave_x", 16, "Wave", WAVE_RANGES},
    {"Gradient Draw", "gradient", 17, "Gradient Draw", GRADIENT_RANGES},
    {"Dynamic Effect", "effect", 18, "Built-In FX", EFFECT_RANGES},
    {"Effect Speed", "effect_speed", 19, "FX Speed", EFFECT_SPEED_RANGES},
};

// parse_profile_mode looks for "20" in these names, so this one must never contain it and
// MODE_20_NAME must, or a label would not read back as its own profile.
inline constexpr std::string_view MODE_16_NAME = "16CH Profile";
inline constexpr std::string_view MODE_20_NAME = "20CH Profile";

// The channel profile in force; files and the screen say "16CH" and "20CH".
enum class ProfileMode { ch16, ch20 };
// Both results read back through parse_profile_mode as the mode they came from. The views point at
// string literals and stay valid for the whole run.
constexpr std::string_view profile_mode_text(ProfileMode mode) {
    return mode == ProfileMode::ch20 ? "20CH" : "16CH";
}
// What the profile field holds: "16CH Profile" or "20CH Profile".
constexpr std::string_view profile_mode_label(ProfileMode mode) {
    return mode == ProfileMode::ch20 ? MODE_20_NAME : MODE_16_NAME;
}
// Files and the field have said the profile in many ways ("20", "20CH", "20CH Profile"):
// any text holding "20" is the 20-channel profile, any other the 16-channel one.
constexpr ProfileMode parse_profile_mode(std::string_view text) {
    // The match may sit anywhere in the text, so "120" also gives the 20-channel profile, while
    // empty or unknown text falls back to 16 channels instead of failing.
    return text.find("20") != std::string_view::npos ? ProfileMode::ch20 : ProfileMode::ch16;
}

// --- colours ------------------------------------------------------------------------
inline constexpr NamedColor FIXED_COLORS[] = {
    {"White", 2, "#ffffff"}, {"Red", 7, "#ff2b2b"},     {"Blue", 12, "#246bff"}, {"Purple", 17, "#e75cff"},
    {"Cyan", 22, "#00d4ff"}, {"Yellow", 27, "#ffe34d"}, {"Green", 32, "#31e66b"}};
// The segment colours (47-214) have no entry here, so nearest_color_preset maps them to a
// neighbour: up to 133 it gives Rainbow (46), from 134 Analog Mix (220). From 237 it already gives
// Color Gradient (252), although that range starts at 248. Use COLOR_RANGE_PRESETS where the real
// range matters.
inline constexpr NamedColor COLOR_MODES[] = {{"Auto Color Change", 36, "#999999"},
                                             {"Pattern Initial Color", 42, "#cccccc"},
                                             {"Rainbow", 46, "#ff4df0"},
                                             {"Analog Mix", 220, "#bbbbbb"},
                                             {"Color Gradient", 252, "#ffaa33"}};
// FIXED_COLORS then COLOR_MODES: this order decides ties in every nearest-colour search.
inline constexpr NamedColor COLOR_PRESETS[] = {FIXED_COLORS[0], FIXED_COLORS[1], FIXED_COLORS[2], FIXED_COLORS[3],
                                               FIXED_COLORS[4], FIXED_COLORS[5], FIXED_COLORS[6], COLOR_MODES[0],
                                               COLOR_MODES[1],  COLOR_MODES[2],  COLOR_MODES[3],  COLOR_MODES[4]};
// The preset whose value lies nearest a colour channel value (the first one on a tie).
const NamedColor& nearest_color_preset(int value);

// --- presets ------------------------------------------------------------------------
inline constexpr NamedValue GROUP_PRESETS[] = {
    {"Basic Geometry 1", 0},   {"Basic Geometry 2", 25},  {"Edge Highlight", 50},    {"Punching Graphics", 75},
    {"ILDA Animation 1", 125}, {"ILDA Animation 2", 150}, {"ILDA Animation 4", 200}, {"Hand Drawn / App", 225}};
// Each value lies inside the range of the same name in EFFECT_RANGE_PRESETS. It is the low end of
// that range except for Random All FX, where 240 sits within 235-255.
inline constexpr NamedValue EFFECT_PRESETS[] = {
    {"Off / Manual Pattern", 0}, {"Built-In FX", 2},           {"Line FX", 203},
    {"Animation FX", 215},       {"Outdoor Landmark FX", 225}, {"Random All FX", 240}};
// Each value is the low end of the range of the same name in GRADIENT_RANGE_PRESETS.
inline constexpr NamedValue GRADIENT_PRESETS[] = {
    {"Off", 0},          {"Manual Gradient 1", 2},        {"Manual Gradient 2", 64},        {"Auto Add", 128},
    {"Auto Minus", 154}, {"Auto Ping-Pong Reverse", 180}, {"Auto Ping-Pong Isotropic", 206}};

// Covers 0-255 without gaps. The fixed colours take five values each and FIXED_COLORS holds the
// middle one: Red spans 5-9 and is sent as 7.
inline constexpr NamedRange COLOR_RANGE_PRESETS[] = {{"White", 0, 4},
                                                     {"Red", 5, 9},
                                                     {"Blue", 10, 14},
                                                     {"Purple", 15, 19},
                                                     {"Cyan", 20, 24},
                                                     {"Yellow", 25, 29},
                                                     {"Green", 30, 34},
                                                     {"Auto Color Change", 35, 39},
                                                     {"Pattern Initial Color", 40, 44},
                                                     {"Rainbow", 45, 46},
                                                     {"2 Segment Colors", 47, 66},
                                                     {"3 Segment Colors", 67, 96},
                                                     {"4 Segment Colors", 97, 126},
                                                     {"8 Segment Colors", 127, 150},
                                                     {"16 Segment Colors", 151, 174},
                                                     {"32 Segment Colors", 175, 214},
                                                     {"Analog Mix", 215, 247},
                                                     {"Color Gradient", 248, 255}};
inline constexpr NamedRange COLOR_FLOW_RANGE_PRESETS[] = {{"Off", 0, 9}, {"Forward", 10, 127}, {"Reverse", 128, 255}};
// The boundaries equal those of EFFECT_RANGES; only the names differ.
inline constexpr NamedRange EFFECT_RANGE_PRESETS[] = {
    {"Off / Manual Pattern", 0, 1}, {"Built-In FX", 2, 202},           {"Line FX", 203, 214},
    {"Animation FX", 215, 224},     {"Outdoor Landmark FX", 225, 234}, {"Random All FX", 235, 255}};
inline constexpr NamedRange GRADIENT_RANGE_PRESETS[] = {{"Off", 0, 1},
                                                        {"Manual Gradient 1", 2, 63},
                                                        {"Manual Gradient 2", 64, 127},
                                                        {"Auto Add", 128, 153},
                                                        {"Auto Minus", 154, 179},
                                                        {"Auto Ping-Pong Reverse", 180, 205},
                                                        {"Auto Ping-Pong Isotropic", 206, 255}};
// Leaves 100-124 and 175-199 uncovered: those groups are reserved on the projector.
inline constexpr NamedRange GROUP_RANGE_PRESETS[] = {{"Basic Geometry 1", 0, 24},    {"Basic Geometry 2", 25, 49},
                                                     {"Edge Highlight", 50, 74},     {"Punching Graphics", 75, 99},
                                                     {"ILDA Animation 1", 125, 149}, {"ILDA Animation 2", 150, 174},
                                                     {"ILDA Animation 4", 200, 224}, {"Hand Drawn / App", 225, 255}};
// The Advanced DMX page's own list for the effect speed.
inline constexpr NamedRange EFFECT_SPEED_RANGE_PRESETS[] = {{"System Default", 0, 1}, {"Manual Speed", 2, 255}};

// RANGE_PRESETS: the named sub-ranges of one channel key; empty for keys without any.
std::span<const NamedRange> range_presets(std::string_view key);

// --- key sets -----------------------------------------------------------------------
inline constexpr std::string_view MANUAL_ACTIVE[] = {"size",   "color",  "group",   "x_pos",      "y_pos",
                                                     "master", "strobe", "graphic", "color_flow", "rot_center"};
// Compared with MANUAL_ACTIVE, the group, graphic and rot_center keys give way to effect and
// effect_speed.
inline constexpr std::string_view EFFECT_ACTIVE_KEYS[] = {"size",   "color",  "x_pos",      "y_pos",       "effect",
                                                          "master", "strobe", "color_flow", "effect_speed"};
// The sets may overlap: rot_center is in MANUAL_ACTIVE too, so finding a key in one set does not
// rule out another.
inline constexpr std::string_view MOTION_ACTIVE[] = {"rot_x", "rot_y", "scale", "wave_x", "rot_center"};
// Exactly the keys that MODE_20 has and MODE_16 lacks; a channel added to only one profile upsets
// this match.
inline constexpr std::string_view TWENTY_ACTIVE[] = {"red", "blue", "green", "gradient"};
// Written in this (sorted-by-use) order in the pages; files write them sorted by name.
inline constexpr std::string_view EFFECT_TRIGGER_KEYS[] = {"scale", "strobe", "wave_x", "gradient", "color_flow"};

// Compares whole keys, case included, in a linear scan, so the order within a set does not affect
// the answer.
bool key_in(std::span<const std::string_view> set, std::string_view key);

// The channel entry of key in map, or nullptr.
const ChannelEntry* find_channel(ChannelMap map, std::string_view key);

// Group values 125-224 are the ILDA animation groups.
constexpr bool is_ilda_group(int group) {
    // Both ends count, and the reserved block 175-199 inside them counts as well: 124 and 225 give
    // false, 180 gives true.
    return group >= 125 && group <= 224;
}

}  // namespace orvane
