#include "midi/button_targets.h"

#include "core/channel_tables.h"
#include "core/constants.h"
#include "core/value_functions.h"
#include "midi/midi_control.h"

namespace orvane {

std::string quick_color_target(int value) {
    return "color:current:" + std::to_string(clamp(value));
}

void MidiControl::trigger_color_button(int fixture, std::string_view, int value, const std::optional<std::string>&) {
    if (fixture < 0 || fixture >= FIXTURE_COUNT) return;
    fixtures_[static_cast<std::size_t>(fixture)].set("color", clamp(value));
    if (fixture == profile_.current_fixture_index()) views_().sync_top_color_from_current();
    // The pressed-button LED feedback for "color:{fixture}:{value}" comes with the
    // controller feedback work; with no controller port there is nothing to light.
}

void MidiControl::handle_quick_color_button(std::string_view name, int value) {
    if (maybe_learn_control(quick_color_target(value), "Quick Color " + std::string(name))) return;
    trigger_color_button(profile_.current_fixture_index(), name, value);
}

void MidiControl::trigger_master_button(int value, const std::optional<std::string>&) {
    output_.set_grand(clamp(value));
    // Pressed-button LED feedback for "grand_button:{value}" comes with the controller
    // feedback work.
}

}  // namespace orvane
