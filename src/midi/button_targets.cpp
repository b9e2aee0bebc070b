/*
 * Carries out colour, pattern, quick colour and master button presses: first the value goes to a
 * fixture or the output, then the LED feedback follows. The trigger methods for colour and pattern
 * pass report as true to color_button and pattern_button, which do the work. Feedback is addressed
 * by a target id built here as text, so its format must match the ids used elsewhere.
 */
#include "midi/button_targets.h"

#include "core/channel_tables.h"
#include "core/constants.h"
#include "core/value_functions.h"
#include "midi/midi_control.h"

namespace orvane {

std::string quick_color_target(int value) {
    // Says current where other colour ids hold a fixture index, so a control learned for it is not
    // tied to one fixture.
    return "color:current:" + std::to_string(clamp(value));
}

void MidiControl::trigger_color_button(int fixture, std::string_view, int value,
                                       const std::optional<std::string>& key) {
    color_button(fixture, value, key, true);
}

// report is false when the dispatcher has already given this press its LED feedback: a
// second report would flip a latched button straight back.
void MidiControl::color_button(int fixture, int value, const std::optional<std::string>& key, bool report) {
    // Guards the array index. For a fixture out of range the write is skipped, but the feedback
    // below is still sent.
    if (fixture >= 0 && fixture < FIXTURE_COUNT) {
        write_fixture_channel(fixtures_[static_cast<std::size_t>(fixture)], "color", clamp(value));
        // Comes after the write, so the view can pick up the new colour.
        if (fixture == profile_.current_fixture_index()) views_().sync_top_color_from_current();
    }
    if (report) {
        apc_feedback_for_button("color:" + std::to_string(fixture) + ":" + std::to_string(clamp(value)), key, true);
    }
}

void MidiControl::trigger_pattern_button(int fixture, int group, int graphic, const std::optional<std::string>& key) {
    pattern_button(fixture, group, graphic, key, true);
}

void MidiControl::pattern_button(int fixture, int group, int graphic, const std::optional<std::string>& key,
                                 bool report) {
    if (fixture >= 0 && fixture < FIXTURE_COUNT) {
        FixtureModel& model = fixtures_[static_cast<std::size_t>(fixture)];
        write_fixture_channel(model, "group", clamp(group), false);
        write_fixture_channel(model, "graphic", clamp(graphic));
    }
    if (report) {
        apc_feedback_for_button("pattern:" + std::to_string(fixture) + ":" + std::to_string(clamp(group)) + ":" +
                                    std::to_string(clamp(graphic)),
                                key, true);
    }
}

void MidiControl::handle_quick_color_button(std::string_view name, int value) {
    // A press used up by learning ends here, so binding a control does not change the light.
    if (maybe_learn_control(quick_color_target(value), "Quick Color " + std::string(name))) return;
    trigger_color_button(profile_.current_fixture_index(), name, value);
}

void MidiControl::trigger_master_button(int value, const std::optional<std::string>& key) {
    output_.set_grand(clamp(value));
    // There is no report flag here, so a caller that has already given feedback for this press
    // must not come this way.
    apc_feedback_for_button("grand_button:" + std::to_string(value), key, true);
}

}  // namespace orvane
