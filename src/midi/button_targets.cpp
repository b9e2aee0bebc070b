#include "midi/button_targets.h"

#include <cstdlib>

#include "core/app.h"
#include "core/channel_tables.h"
#include "core/constants.h"
#include "core/value_functions.h"

namespace orvane {

std::string quick_color_target(int value) {
    return "color:current:" + std::to_string(clamp(value));
}

void trigger_color_button(App& app, int fixture, std::string_view, int value, const std::optional<std::string>&) {
    if (fixture < 0 || fixture >= FIXTURE_COUNT) return;
    app.fixtures[static_cast<std::size_t>(fixture)].set("color", clamp(value));
    if (fixture == app.profile.current_fixture_index()) app.sync_top_color_from_current();
    // The pressed-button LED feedback for "color:{fixture}:{value}" comes with the
    // controller feedback work; with no controller port there is nothing to light.
}

void handle_quick_color_button(App& app, std::string_view name, int value) {
    if (app.midi.maybe_learn_control(quick_color_target(value), "Quick Color " + std::string(name))) return;
    trigger_color_button(app, app.profile.current_fixture_index(), name, value);
}

void trigger_master_button(App& app, int value, const std::optional<std::string>&) {
    app.output.set_grand(clamp(value));
    // Pressed-button LED feedback for "grand_button:{value}" comes with the controller
    // feedback work.
}

std::string_view nearest_preset_swatch(int value) {
    const NamedColor* best = nullptr;
    for (const NamedColor& preset : COLOR_PRESETS) {
        if (!best || std::abs(preset.value - value) < std::abs(best->value - value)) best = &preset;
    }
    return best && !best->swatch.empty() ? best->swatch : std::string_view("#888888");
}

}  // namespace orvane
