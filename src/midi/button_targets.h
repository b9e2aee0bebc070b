#pragma once
// The colour and master buttons that the toolbar, the master rail and MIDI share.
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class App;

// "color:current:{value clamped to 0-255}".
std::string quick_color_target(int value);
// Sets fixture's colour to value (clamped); nothing for an index outside 0-3.
void trigger_color_button(App& app, int fixture, std::string_view name, int value,
                          const std::optional<std::string>& key = std::nullopt);
// The quick colour buttons: arm learning while learn mode is on, else colour the
// current fixture.
void handle_quick_color_button(App& app, std::string_view name, int value);
// Sets the grand master (the FULL, 50% and OUT buttons give 255, 128 and 0).
void trigger_master_button(App& app, int value, const std::optional<std::string>& key = std::nullopt);
// The swatch colour of the colour preset nearest to value (ties to the earlier preset).
std::string_view nearest_preset_swatch(int value);

}  // namespace orvane
