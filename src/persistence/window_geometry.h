#pragma once
// The remembered size and place of the main window and of every kind of pop-out window,
// kept in Persistence::window_geometry as {"main": text, "popouts": {key: text}}.
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace orvane {

class Persistence;

// A geometry text "{width}x{height}+{x}+{y}", or a bare "{width}x{height}".
struct Geometry {
    int width = 0;
    int height = 0;
    bool has_position = false;
    int x = 0;
    int y = 0;
};
std::optional<Geometry> parse_geometry(std::string_view text);
std::string geometry_text(int width, int height, int x, int y);

// Start-up: the record of the working (else the default) main configuration, if any.
void load_startup_window_geometry(Persistence& persistence);
// Replaces the record with a stored one; a non-empty main geometry is applied at once.
void apply_window_geometry_from_config(Persistence& persistence, const Json& record);
std::string popout_geometry_for_key(const Persistence& persistence, std::string_view key, std::string_view fallback);
// Remembers geometry (the window's text read now) for key; nothing for an empty one.
void capture_popout_geometry(Persistence& persistence, std::string_view key, std::string_view geometry);
// The record to store: the main window now, the remembered pop-outs overlaid with the
// pop-outs open now.
Json window_geometry_payload(Persistence& persistence);

}  // namespace orvane
