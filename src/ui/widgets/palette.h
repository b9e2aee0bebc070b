#pragma once
// The console's colours, shared by every page, the styles and the preview canvas.
namespace orvane::palette {

inline constexpr const char* BG = "#05090c";             // window and page background
inline constexpr const char* PANEL = "#0e171e";          // cards and labels
inline constexpr const char* PANEL2 = "#121f28";         // buttons and tabs
inline constexpr const char* PANEL3 = "#081017";         // read-only text boxes
inline constexpr const char* BORDER = "#263846";         // table edges
inline constexpr const char* TEXT = "#edf4fb";           // normal text
inline constexpr const char* MUTED = "#a7b7c4";          // secondary text, captions
inline constexpr const char* YELLOW = "#ffd21f";         // headings, selected tab, arm button
inline constexpr const char* RED = "#ff3434";            // panic button
inline constexpr const char* BLUE = "#3394ff";           // slider handle while pressed
inline constexpr const char* CYAN = "#00d9ff";           // output text, info lines
inline constexpr const char* ACTIVE = "#1f3445";         // channel row active in manual mode
inline constexpr const char* EFFECT_ACTIVE = "#3a3112";  // channel row active under a built-in effect

inline constexpr const char* TROUGH = "#263746";  // every slider's trough
inline constexpr const char* HANDLE = "#4a5d6e";  // slider handles at rest, readable on the trough
inline constexpr const char* FIELD = "#02060a";   // entry, spin box and combo box fields
inline constexpr const char* SELECTION = "#27496d";
inline constexpr const char* FONT_FAMILY = "Segoe UI";

}  // namespace orvane::palette
