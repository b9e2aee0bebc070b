/*
 * Checks the table of MIDI mappings, the editor that changes one of them, and the monitor log. The
 * tests write mappings, mapping settings and button settings straight into the control as JSON
 * records, then read them back as rows or through the editor's fields. Opening the editor ties it
 * to one key, and saving writes under that key whatever messages come in between.
 */
#include "support/app_fixture.h"

namespace orvane {
namespace {

using testing::AppTest;

class MidiMappingEditor : public AppTest {
protected:
    MidiControl& midi() { return app->midi; }
};

TEST_F(MidiMappingEditor, KeysSharingATargetAreMarkedAndRowsAreSorted) {
    // The second target has blanks around it and must still count as shared with the first. The
    // keys are given out of order so that sorting shows.
    midi().midi_mappings = {
        {"note_on:0:9", "grand:master"}, {"control_change:0:7", " grand:master "}, {"note_on:0:1", "action:panic"}};
    midi().midi_active_key = "note_on:0:9";
    midi().midi_selected_key = "note_on:0:1";
    const auto rows = midi().midi_mapping_rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, "control_change:0:7");
    EXPECT_EQ(rows[0].duplicate, "2 mapped");
    EXPECT_TRUE(rows[0].shared);
    EXPECT_EQ(rows[1].key, "note_on:0:1");
    EXPECT_TRUE(rows[1].selected);
    EXPECT_EQ(rows[1].duplicate, "");
    EXPECT_EQ(rows[1].behavior, "Off");
    EXPECT_EQ(rows[1].active_led, "") << "no button settings, no colours";
    EXPECT_TRUE(rows[2].active && rows[2].shared);
    // A key without a settings record shows the defaults.
    EXPECT_EQ(rows[2].knob_scale, "1.00x");
    EXPECT_EQ(rows[2].mode, "Absolute");
}

TEST_F(MidiMappingEditor, SavingTheEditorStoresItsOptionsClampedUnderItsOwnKey) {
    // With no control chosen, saving must refuse with a box and create no mapping.
    dialogs.shown.clear();
    EXPECT_FALSE(midi().save_current_midi_mapping_options());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No MIDI control selected yet.");
    EXPECT_TRUE(midi().midi_mappings.empty());

    midi().midi_mappings = {{"control_change:0:7", "fixture:0:x_pos"}};
    midi().open_midi_mapping_editor("control_change:0:7", "fixture:0:x_pos");
    // A message from another control arrives while the editor is open.
    midi().midi_last_button_key.set("note_on:0:60");
    // The last key now names another control, so a save that followed it would land on
    // note_on:0:60.
    midi().map_control_mode.set("Relative");
    midi().map_knob_scale.set(0.05);
    ASSERT_TRUE(midi().save_current_midi_mapping_options());
    const Json& settings = midi().midi_mapping_settings["control_change:0:7"];
    EXPECT_EQ(settings["mode"], "Relative");
    // 0.05 is below the smallest scale and is raised to 0.1.
    EXPECT_DOUBLE_EQ(settings["knob_scale"].get<double>(), 0.1);
    EXPECT_EQ(midi().midi_mapping_rows()[0].knob_scale, "0.10x");
    EXPECT_EQ(midi().midi_last_button_key.get(), "control_change:0:7");
    EXPECT_EQ(midi().midi_selected_key, "control_change:0:7");
}

TEST_F(MidiMappingEditor, OpeningTheEditorFillsItFromTheStoredRecords) {
    midi().midi_mappings = {{"note_on:0:32", "action:panic"}};
    // A scale that is not a number must not stop the editor from opening: it reads as 1.0, and the
    // other fields still load.
    midi().midi_mapping_settings = {{"note_on:0:32", {{"mode", "Button"}, {"knob_scale", "abc"}, {"piano", true}}}};
    // With no toggle_mode in the record, the plain toggle flag decides and gives Latched Toggle.
    midi().midi_button_settings = {{"note_on:0:32", {{"pressed", 5}, {"released", 3}, {"toggle", true}}}};
    midi().open_midi_mapping_editor("note_on:0:32", "action:panic");
    EXPECT_EQ(midi().map_control_mode.get(), "Button");
    EXPECT_DOUBLE_EQ(midi().map_knob_scale.get(), 1.0);
    EXPECT_TRUE(midi().map_piano.get());
    EXPECT_EQ(midi().midi_pressed_color.get(), 5);
    EXPECT_EQ(midi().midi_released_color.get(), 3);
    EXPECT_EQ(midi().midi_button_mode.get(), "Latched Toggle");
    EXPECT_EQ(midi().midi_last_button_target.get(), "action:panic");
}

// All 1500 lines arrive in one call, so a single append larger than the log must be trimmed as
// well: the oldest 500 go, and "500" becomes the first line kept.
TEST(MidiMonitorLogTest, KeepsTheNewestLinesUpToItsLimit) {
    MidiMonitorLog log;
    std::vector<std::string> lines;
    for (int i = 0; i < 1500; ++i) lines.push_back(std::to_string(i));
    log.append(lines);
    ASSERT_EQ(log.lines().size(), 1000u);
    EXPECT_EQ(log.lines().front(), "500");
    EXPECT_EQ(log.lines().back(), "1499");
}

}  // namespace
}  // namespace orvane
