/*
 * Feeds raw MIDI bytes to the handler and checks what they leave behind in mappings, settings,
 * signals and the status line. A message is first turned into a text key such as
 * "control_change:1:21". If a learn is armed, a keyed message stores the mapping and uses the
 * target up; otherwise the key is looked up and its target dispatched. Tests read dispatch from
 * midi_last_button_target and releases from the midi_button_released signal, so they reset or
 * clear these where an earlier message could have set them.
 */
#include <filesystem>
// Handling one message: learning, the lookup with the twin key of a release, what a
// release reaches, and the page-button filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "midi/midi_rig.h"

namespace orvane {
namespace {

using testing::MidiTest;

class HandleTest : public MidiTest {
protected:
    // The status byte carries the kind in its high half and the channel in its low half, so 0xB1
    // is a control change on channel 1, counted from 0. Handling is finished when the call
    // returns, and the tests check state right after it.
    void handle(std::vector<std::uint8_t> bytes) { midi().handle_midi_message(MidiMessage::from(bytes)); }
};

TEST_F(HandleTest, LearningMapsTheFirstKeyedMessageToTheArmedTarget) {
    // The fourth string is the status line at the moment the signal fires, which shows that saving
    // has already happened by then.
    std::vector<std::string> learned;
    midi().midi_learned.connect([&](const std::string& key, const std::string& target, const std::string& label) {
        learned = {key, target, label, app->status.get()};
    });
    // These editor values differ from the stored defaults on purpose: the learn must copy them
    // into the new mapping's settings.
    midi().map_control_mode.set("Relative");
    midi().map_knob_scale.set(2.5);
    midi().map_reverse.set(true);
    midi().start_midi_learn("fixture:0:x_pos", "Fixture 1 X Position");
    handle({0xF8});  // no key: not learned
    EXPECT_EQ(midi().midi_learn_target, "fixture:0:x_pos");
    // 0x15 is 21, which gives the key control_change:1:21.
    handle({0xB1, 0x15, 0x40});
    EXPECT_EQ(midi().midi_mappings["control_change:1:21"], "fixture:0:x_pos");
    // The whole dump is compared, so the order of the fields is checked along with their values.
    EXPECT_EQ(midi().midi_mapping_settings["control_change:1:21"].dump(),
              R"({"target":"fixture:0:x_pos","type":"Slider/Knob","mode":"Relative","knob_scale":2.5,)"
              R"("reverse":true,"piano":false,"soft_takeover":true,"relative_encoding":"Auto",)"
              R"("label":"Fixture 1 X Position"})");
    // The learn is saved to the profile at once (after its own status line).
    EXPECT_EQ(learned, (std::vector<std::string>{"control_change:1:21", "fixture:0:x_pos", "Fixture 1 X Position",
                                                 "Saved MIDI config: midi_config_default.json"}));
    EXPECT_TRUE(std::filesystem::exists(midi().midi_config_path()));
    EXPECT_EQ(midi().map_key.get(), "control_change:1:21");
    EXPECT_EQ(midi().map_target.get(), "fixture:0:x_pos");
    EXPECT_EQ(midi().midi_last_button_target.get(), "fixture:0:x_pos");
    EXPECT_TRUE(midi().midi_learn_target.empty()) << "the armed target is used up";

    // With learn mode on the status says it stays on; a pitch wheel is learned as well.
    midi().toggle_midi_pick_button();
    // A pitch wheel has no controller number, so its key holds the channel alone.
    midi().start_midi_learn("grand:master", "Master Dimmer");
    handle({0xE0, 0x00, 0x40});
    EXPECT_EQ(midi().midi_mappings["pitchwheel:0"], "grand:master");
    EXPECT_EQ(app->status.get(), "MIDI mapped pitchwheel:0 -> Master Dimmer. Learn MIDI remains ON.");
    EXPECT_TRUE(midi().midi_learn_pick_mode.get());
}

// Learning a control that already had a target names what it replaces: its learnt
// label, or the target itself for a mapping from a file without one.
TEST_F(HandleTest, LearningAMappedControlSaysWhatItReplaced) {
    // before puts the earlier mapping in place; said is a line that must appear on the status, not
    // necessarily the last one.
    struct Case {
        const char* name;
        std::function<void()> before;
        std::string said;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"learnt before",
              [&] {
                  midi().start_midi_learn("fixture:0:y_pos", "Fixture 1 Y Position");
                  handle({0xB0, 0x07, 0x40});
              },
              "MIDI mapped control_change:0:7 -> Fixture 1 X Position (was Fixture 1 Y Position)"},
             {"from a file",
              [&] {
                  // The settings carry no label here, so the message has to fall back on the
                  // target's own name.
                  midi().midi_mappings["control_change:0:7"] = "grand:master";
                  midi().midi_mapping_settings["control_change:0:7"] = Json{{"target", "grand:master"}};
              },
              "MIDI mapped control_change:0:7 -> Fixture 1 X Position (was grand:master)"},
             {"unmapped", [] {}, "MIDI mapped control_change:0:7 -> Fixture 1 X Position"},
             {"the same target again",
              [&] {
                  // Replacing a target with itself is no replacement, so no "(was ...)" part is
                  // added.
                  midi().start_midi_learn("fixture:0:x_pos", "Fixture 1 X Position");
                  handle({0xB0, 0x07, 0x40});
              },
              "MIDI mapped control_change:0:7 -> Fixture 1 X Position"},
         }) {
        midi().midi_mappings = Json::object();
        midi().midi_mapping_settings = Json::object();
        c.before();
        std::vector<std::string> said;
        // The watch starts after before() has run. In the last case the earlier learn writes the
        // very text looked for, and would satisfy the check by itself if it were recorded.
        const auto watch = app->status.watch([&](const std::string& text) { said.push_back(text); });
        midi().start_midi_learn("fixture:0:x_pos", "Fixture 1 X Position");
        handle({0xB0, 0x07, 0x41});
        EXPECT_NE(std::find(said.begin(), said.end(), c.said), said.end()) << c.name << ": " << said.back();
        // The callback holds a reference to said, which ends with this turn of the loop, so it
        // must be removed first.
        app->status.unwatch(watch);
    }
}

// Stored scales lie between 0.1 and 16. Zero and NaN count as no scale and become 1.0, while a
// negative number is a real value and is raised to the lower bound: -3 gives 0.1, but 0 gives 1.0.
TEST_F(HandleTest, LearnedKnobScalesAreKeptInRange) {
    struct Case {
        double editor, stored;
    };
    for (const Case& c : {Case{0, 1.0}, Case{40, 16.0}, Case{std::nan(""), 1.0}, Case{0.05, 0.1}, Case{-3, 0.1},
                          Case{2.5, 2.5}, Case{INFINITY, 16.0}}) {
        midi().map_knob_scale.set(c.editor);
        midi().start_midi_learn("grand:master", "Master Dimmer");
        // The same control is learned on every turn, so each pass overwrites the record of the one
        // before.
        handle({0xB0, 0x01, 0x01});
        EXPECT_EQ(midi().midi_mapping_settings["control_change:0:1"]["knob_scale"].get<double>(), c.stored) << c.editor;
    }
    // An empty mode in the editor is stored as Absolute, and a note gets the type Button where a
    // controller gets Slider/Knob.
    midi().map_control_mode.set("");
    midi().start_midi_learn("cue:Intro", "Cue Intro");
    handle({0x90, 0x01, 0x7F});
    EXPECT_EQ(midi().midi_mapping_settings["note_on:0:1"]["mode"], "Absolute");
    EXPECT_EQ(midi().midi_mapping_settings["note_on:0:1"]["type"], "Button");
}

TEST_F(HandleTest, LearningLoadsTheKeysLedSettings) {
    // Note 0x20 is 32, the key learned below. The inactive colour 300 lies above the 7-bit range
    // and loads as 127, and toggle_mode "trigger" decides the mode even though the toggle flag is
    // set too.
    midi().midi_button_settings["note_on:0:32"] =
        Json{{"target", "cue:A"}, {"pressed", 45}, {"inactive", 300}, {"toggle", true}, {"toggle_mode", "trigger"}};
    // Start values that differ from the record, so that loading it shows.
    midi().midi_pressed_color.set(21);
    midi().midi_released_color.set(0);
    midi().start_midi_learn("cue:A", "Cue A");
    handle({0x90, 0x20, 0x7F});
    EXPECT_EQ(midi().midi_pressed_color.get(), 45) << "the older name serves when active is missing";
    EXPECT_EQ(midi().midi_released_color.get(), 127);
    EXPECT_EQ(midi().midi_button_mode.get(), "On/Off Trigger");

    midi().start_midi_learn("cue:B", "Cue B");
    // Note 33 has no LED record: the mode falls back to Off.
    handle({0x90, 0x21, 0x7F});
    EXPECT_EQ(midi().midi_button_mode.get(), "Off");
    EXPECT_EQ(midi().midi_pressed_color.get(), 45) << "colours stay as they were";
}

// A release may come as a note off or as a note on with velocity 0. Both must find a mapping
// stored under the press, and both are announced on midi_button_released, but the target is
// dispatched only in trigger mode or for a piano target.
TEST_F(HandleTest, ReleasesInBothFormsFindTheMappingOfThePress) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string target;
        std::string mode;
        bool dispatched;
    };
    // The two releases with mode Off stop at the signal. The same bytes in On/Off Trigger mode
    // reach the target, and the piano target gets them whatever its mode.
    const std::vector<Case> cases = {
        {{0x90, 0x20, 0x7F}, "cue:A", "Off", true},  // the press itself
        {{0x80, 0x20, 0x40}, "cue:A", "Off", false},
        {{0x90, 0x20, 0x00}, "cue:A", "Off", false},
        {{0x80, 0x20, 0x40}, "cue:A", "On/Off Trigger", true},
        {{0x90, 0x20, 0x00}, "cue:A", "On/Off Trigger", true},
        {{0x80, 0x20, 0x00}, "effect_trigger:0:strobe:piano", "Off", true},
        {{0x90, 0x20, 0x00}, "effect_trigger:0:strobe:piano", "Latched Toggle", true},
    };
    using Released = std::vector<std::pair<std::string, std::string>>;
    Released released;
    midi().midi_button_released.connect(
        [&](const std::string& target, const std::string& key) { released.emplace_back(target, key); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + " " + c.mode + " " + std::to_string(c.bytes[0]) + " " + std::to_string(c.bytes[2]));
        // Only the note_on key is mapped, so a message starting with 0x80 can find the target
        // through its twin key alone.
        midi().midi_mappings = Json{{"note_on:0:32", c.target}};
        midi().midi_button_settings = Json{{"note_on:0:32", {{"toggle_mode", c.mode}}}};
        // A known value to start from: if it still reads "None" afterwards, nothing was
        // dispatched.
        midi().midi_last_button_target.set("None");
        released.clear();
        handle(c.bytes);
        const bool release = c.bytes[0] == 0x80 || c.bytes[2] == 0;
        // The key reported is the one the mapping is stored under, not the message's own: a note
        // off for note 32 still reports note_on:0:32.
        const Released expected = release ? Released{{c.target, "note_on:0:32"}} : Released{};
        EXPECT_EQ(released, expected);
        EXPECT_EQ(midi().midi_last_button_target.get(), c.dispatched ? c.target : "None");
    }
    // A note-off mapping hears a note on with velocity 0 through its twin as well.
    midi().midi_mappings = Json{{"note_off:2:9", "cue:B"}};
    // Trigger mode is needed here, since a release for this target would otherwise not be
    // dispatched.
    midi().midi_button_settings = Json{{"note_off:2:9", {{"toggle_mode", "On/Off Trigger"}}}};
    handle({0x92, 0x09, 0x00});
    EXPECT_EQ(midi().midi_last_button_target.get(), "cue:B");
}

// Without a mapping there is no twin to report, so the release signal carries an empty target and
// the message's own key. Value 0 means a release for notes only; on a controller it is an ordinary
// position and must reach its target.
TEST_F(HandleTest, UnmappedMessagesOnlySetTheLastKeyAndAControllerAtZeroIsNoRelease) {
    std::vector<std::string> released;
    midi().midi_button_released.connect(
        [&](const std::string& target, const std::string& key) { released.push_back(target + "|" + key); });
    handle({0x90, 0x30, 0x7F});
    EXPECT_EQ(midi().midi_last_button_key.get(), "note_on:0:48");
    EXPECT_TRUE(released.empty());
    handle({0x80, 0x30, 0x00});
    EXPECT_EQ(released, std::vector<std::string>{"|note_off:0:48"}) << "an LED without a mapping still goes dark";
    EXPECT_EQ(midi().midi_last_button_target.get(), "None");

    midi().midi_mappings["control_change:0:48"] = "action:panic";
    handle({0xB0, 0x30, 0x00});
    EXPECT_EQ(midi().midi_last_button_target.get(), "action:panic");
    // Still the one entry from the note off above: the controller added none.
    EXPECT_EQ(released.size(), 1u);
}

// Notes 82 to 85 are dropped before the last key is recorded or a learn is served, so an armed
// target survives them.
TEST_F(HandleTest, PageButtonsAreIgnoredInAlternateModeOnly) {
    midi().start_midi_learn("cue:A", "Cue A");
    for (std::uint8_t note : {82, 83, 84, 85}) {
        handle({0x90, note, 0x7F});
        handle({0x80, note, 0x00});
    }
    EXPECT_EQ(midi().midi_last_button_key.get(), "None");
    EXPECT_EQ(midi().midi_learn_target, "cue:A") << "not learned";
    // Note 86 is the first one past the filtered range; it takes the target that is still armed.
    handle({0x90, 86, 0x7F});
    EXPECT_TRUE(midi().midi_mappings.contains("note_on:0:86"));
    midi().apc40_alternate_mode.set(false);
    // With alternate mode off, the note ignored above comes through like any other.
    handle({0x90, 82, 0x7F});
    EXPECT_EQ(midi().midi_last_button_key.get(), "note_on:0:82");
}

}  // namespace
}  // namespace orvane
