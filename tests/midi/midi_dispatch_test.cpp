/*
 * Feeds target strings, values and control keys to apply_midi_target and checks what reaches the
 * fixtures, the grand master, the audio gain, the cues and the controller's LEDs. Mapping
 * settings, button settings and remembered input states live in the MIDI object for a whole test,
 * so the table tests reset what they use before each case. The tests read outgoing messages
 * through sent(), which also empties the record, so a call with its result ignored marks a fresh
 * start. The last test brackets its messages with begin_midi_pass and end_midi_pass, which hold
 * echoes back until the pass ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "midi/midi_out_rig.h"

namespace orvane {
namespace {

using testing::Bytes;
using testing::MidiOutTest;

// One incoming message: value is on the 0-255 scale, raw is the device's own number. Without raw,
// a relative knob has to work it out from value, so 255 becomes 127, which means one step down.
struct Message {
    int value;
    std::optional<int> raw;
};

// Each row starts from a known position, applies its messages in order and checks only the final
// value. Relative rows therefore add up their steps: with sign magnitude, 65, 65 and 66 mean -1,
// -1 and -2, taking 127 to 123.
TEST_F(MidiOutTest, KnobTargetsTakeAbsoluteRelativePianoAndReversedValues) {
    struct Case {
        const char* name;
        std::string key, target;
        Json settings;
        std::vector<Message> messages;
        int want;  // x_pos of fixture 1, the grand master, or the gain x 100
    };
    // One step times 0.3 would round to no movement at all, so the smallest result of a real step
    // is one: 127 becomes 128.
    const Json relative = {{"mode", "Relative"}, {"knob_scale", 0.3}};
    // Raw 127 is one step down, doubled to -2 and scaled by 2.5 to -5, which takes 127 to 122.
    const Json fake = {{"mode", "Fake Relative"}, {"knob_scale", 2.5}};
    const Json piano = {{"piano", true}};
    // Piano takes the position from the note number and ignores the velocity: note 64 gives 64 *
    // 255 / 127, rounded to 129, and reversing gives 255 - 129 = 126.
    const Json piano_reversed = {{"piano", true}, {"reverse", true}};
    // Value conversion itself, with the knob allowed to jump (soft takeover is below).
    const Json jump = {{"soft_takeover", false}};
    // Reversal happens on the 0-255 scale before the target's own range applies: 55 becomes 200
    // for a fixture or the grand master, and 255 becomes 0, which is a gain of -1.0.
    const Json jump_reversed = {{"soft_takeover", false}, {"reverse", true}};
    for (const Case& c : std::initializer_list<Case>{
             {"relative step scaled below one moves one",
              "control_change:0:1",
              "fixture:0:x_pos",
              relative,
              {{0, 1}},
              128},
             {"fake relative doubles before scaling", "control_change:0:1", "fixture:0:x_pos", fake, {{0, 127}}, 122},
             {"raw 0 and 64 are still", "control_change:0:1", "fixture:0:x_pos", relative, {{0, 0}, {0, 64}}, 127},
             {"relative without raw uses the value",
              "control_change:0:1",
              "fixture:0:x_pos",
              {{"mode", "Relative"}},
              {{255, std::nullopt}},
              126},  // raw 127 is -1
             {"a sign-magnitude knob turned down",
              "control_change:0:1",
              "fixture:0:x_pos",
              {{"mode", "Relative"}, {"relative_encoding", "Sign Magnitude"}},
              {{0, 65}, {0, 65}, {0, 66}},
              123},
             {"relative on a note steps by one",
              "note_on:0:9",
              "fixture:0:x_pos",
              {{"mode", "Relative"}},
              {{255, 100}, {255, 100}, {255, 10}},
              128},
             {"piano note 64", "note_on:0:64", "fixture:0:x_pos", piano, {{255, 100}}, 129},
             {"piano note 127", "note_on:0:127", "fixture:0:x_pos", piano, {{255, 100}}, 255},
             {"piano note 64 reversed", "note_on:0:64", "fixture:0:x_pos", piano_reversed, {{255, 100}}, 126},
             {"piano note 127 reversed", "note_on:0:127", "fixture:0:x_pos", piano_reversed, {{255, 100}}, 0},
             {"piano is for notes only", "control_change:0:64", "fixture:0:x_pos", piano, {{40, 20}}, 40},
             {"absolute reversed", "control_change:0:2", "fixture:0:x_pos", jump_reversed, {{55, 27}}, 200},
             {"grand absolute", "control_change:0:7", "grand:master", jump, {{128, 64}}, 128},
             {"grand reversed", "control_change:0:7", "grand:master", jump_reversed, {{55, 27}}, 200},
             {"grand relative", "control_change:0:7", "grand:master", {{"mode", "Relative"}}, {{0, 120}}, 247},
             {"gain at 0", "control_change:0:8", "audio:master_gain", jump, {{0, 0}}, -100},
             {"gain at 255", "control_change:0:8", "audio:master_gain", jump, {{255, 127}}, 300},
             {"gain reversed", "control_change:0:8", "audio:master_gain", jump_reversed, {{255, 127}}, -100},
         }) {
        // Relative rows are only meaningful from a fixed start. The grand master begins at 255, so
        // raw 120, which is 120 - 128 = -8, must leave 247.
        fixture(0).set("x_pos", 127);
        app->output.set_grand(255);
        app->audio.master_audio_gain.set(1.0);
        // Several rows share a key, so settings left by the row before could change how this one
        // is read.
        midi().midi_mapping_settings = Json::object();
        map(c.key, c.target, c.settings);
        for (const Message& m : c.messages) midi().apply_midi_target(c.target, m.value, c.key, m.raw);
        // The gain is a floating-point number from -1.0 to 3.0; rounding it to hundredths lets one
        // integer column hold the expected result of all three kinds of target.
        const int got = c.target == "grand:master" ? app->output.grand().get()
                        : c.target == "audio:master_gain"
                            ? static_cast<int>(std::lround(app->audio.master_audio_gain.get() * 100))
                            : fixture(0).get("x_pos");
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Soft takeover: an absolute control out of step moves nothing until it reaches the
// target's value (within a step, or passing it); after the target moved elsewhere it must
// reach it again. One control's messages in order, each with what the target then holds.
TEST_F(MidiOutTest, AnAbsoluteControlMovesItsTargetOnlyOnceItHasReachedIt) {
    // The expected value is checked after every message, not just the last, because a control that
    // moves its target too early could still end on the right number.
    struct Step {
        const char* what;
        int value;  // the control, 0-255
        int want;
        std::function<void()> elsewhere = {};  // moves the target before the message
    };
    struct Case {
        const char* name;
        std::string target;
        Json settings;
        int start;
        std::vector<Step> steps;
    };
    // Only these two targets appear in the table; anything but the grand master is read as the y
    // position of the first fixture.
    auto read = [&](const std::string& target) {
        return target == "grand:master" ? app->output.grand().get() : fixture(0).get("y_pos");
    };
    // The value is captured by copy because the returned function runs later, when this call's
    // parameter no longer exists.
    const auto screen_sets_y = [&](int v) { return [&, v] { fixture(0).set("y_pos", v); }; };
    int cases_run = 0;
    // In the second case the target is at 150, so 152 is near enough to take hold. The screen then
    // moves it to 30, and 160 is ignored because the control has stayed above 30. Going from 160
    // to 20 crosses 30, so 20 is taken although it is not near.
    for (const Case& c : std::initializer_list<Case>{
             {"a fader far below waits, then follows once it comes near",
              "fixture:0:y_pos",
              {},
              200,
              {{"far below", 10, 200}, {"still below", 100, 200}, {"near", 198, 198}, {"follows", 150, 150}}},
             {"moved elsewhere, the fader must reach it again; passing it counts",
              "fixture:0:y_pos",
              {},
              150,
              {{"near", 152, 152},
               {"the screen moved it", 160, 30, screen_sets_y(30)},
               {"passes 30 going down", 20, 20},
               {"follows", 60, 60}}},
             {"a grand master pulled to OUT stays out while the fader is up",
              "grand:master",
              {},
              0,
              {{"fader at full", 255, 0}, {"still up", 250, 0}, {"down to it", 2, 2}, {"up again", 128, 128}}},
             {"reversed: the control's reversed value must reach it",
              "fixture:0:y_pos",
              {{"reverse", true}},
              200,
              {{"reversed 200", 55, 200}, {"reversed 55", 200, 55}}},
             {"off: the control jumps", "fixture:0:y_pos", {{"soft_takeover", false}}, 200, {{"jumps", 10, 10}}},
         }) {
        midi().midi_mapping_settings = Json::object();
        // Takeover depends on where a control was last seen, so a reused key could carry a
        // position over from an earlier case and count as passing the new target.
        const std::string key = "control_change:0:" + std::to_string(10 + cases_run++);  // a control of its own
        map(key, c.target, c.settings);
        if (c.target == "grand:master") {
            app->output.set_grand(c.start);
        } else {
            fixture(0).set("y_pos", c.start);
        }
        for (const Step& s : c.steps) {
            // The target has to move before the message arrives, so that the control is compared
            // with the new value and not with the one it last set.
            if (s.elsewhere) s.elsewhere();
            midi().apply_midi_target(c.target, s.value, key, s.value / 2);
            EXPECT_EQ(read(c.target), s.want) << c.name << ": " << s.what;
        }
    }
}

// The modes differ in which changes count. For a held controller button sending 255, 255, 255, 0,
// 255 in Off, the first 255 fires, the next two repeat the same state, 0 re-arms it and the last
// 255 fires: two in all. The trigger counts both edges, so 255, 255, 0, 0 also gives two.
TEST_F(MidiOutTest, ButtonTargetsFireOncePerPressOrOnEachEdge) {
    std::vector<std::string> fired;
    struct Case {
        const char* name;
        std::string key, mode;
        std::vector<int> values;
        int fires;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"note press in Off fires; releases never arrive", "note_on:0:32", "Off", {255, 255}, 2},
             {"held controller button fires once", "control_change:0:20", "Off", {255, 255, 255, 0, 255}, 2},
             {"trigger fires on press and release", "note_on:0:32", "On/Off Trigger", {255, 0}, 2},
             {"trigger ignores repeated equal states", "control_change:0:20", "On/Off Trigger", {255, 255, 0, 0}, 2},
             {"latched fires each press", "control_change:0:20", "Latched Toggle", {255, 0, 255, 0}, 2},
         }) {
        fired.clear();
        // Three rows share one controller key, and the first of them ends pressed. Without this
        // reset, the next row's opening 255 would look like a repeat and not a press.
        midi().midi_button_input_states = Json::object();
        button(c.key, 21, 0, c.mode);
        // The hook takes the place of real cue firing and gets everything after the first colon,
        // so the name keeps its own colon and arrives as Intro:2.
        midi().target_hooks.fire_cue = [&](const std::string& name) { fired.push_back(name); };
        for (int v : c.values) midi().apply_midi_target("cue:Intro:2", v, c.key, v / 2);
        EXPECT_EQ(static_cast<int>(fired.size()), c.fires) << c.name;
        // Calling front() on an empty vector is undefined, so a case that fired nothing must fail
        // on the count alone.
        if (!fired.empty()) {
            EXPECT_EQ(fired.front(), "Intro:2") << c.name;
        }
    }
    // A trigger release is stored as off, so the next press fires again.
    EXPECT_FALSE(midi().midi_button_input_states["control_change:0:20"].get<bool>());
}

TEST_F(MidiOutTest, ButtonTargetsDriveActionsColoursPatternsAndTheMaster) {
    // Panic is observed through disarming, so the output has to be running and armed first.
    app->output.start_output();
    app->output.toggle_arm();
    ASSERT_TRUE(app->output.armed().get());
    midi().apply_midi_target("action:panic", 255, "control_change:0:1", 127);
    EXPECT_TRUE(app->output.armed().get()) << "a controller on an action needs On/Off Trigger";
    button("control_change:0:1", 5, 0, "On/Off Trigger");
    // The refused message above came from the same key with the same value; clearing the states
    // makes the next 255 a new press.
    midi().midi_button_input_states = Json::object();
    midi().apply_midi_target("action:panic", 255, "control_change:0:1", 127);
    EXPECT_FALSE(app->output.armed().get());

    // Targets that name no fixture act on the current one, so fixture 3 is where color:selected
    // and the two-number pattern form must land.
    app->profile.set_current_fixture_index(3);
    midi().apply_midi_target("color:1:Red", 255, "control_change:0:2", 127);
    EXPECT_EQ(fixture(1).get("color"), 7);
    midi().apply_midi_target("color:selected:255", 255, "note_on:0:3", 127);
    EXPECT_EQ(fixture(3).get("color"), 255);
    // Only has to return without throwing, since no colour is checked afterwards.
    midi().apply_midi_target("color:7:Red", 255, "note_on:0:4", 127);
    midi().apply_midi_target("pattern:2:25:40", 255, "note_on:0:5", 127);
    EXPECT_EQ(fixture(2).get("group"), 25);
    EXPECT_EQ(fixture(2).get("graphic"), 40);
    midi().apply_midi_target("pattern:30:44", 255, "note_on:0:6", 127);
    EXPECT_EQ(fixture(3).get("graphic"), 44);

    // Text that is not a number counts as 0, a fraction is cut off rather than rounded, and
    // anything above 255 is held at 255.
    for (const auto& [target, want] :
         {std::pair{"grand_button:abc", 0}, {"grand_button:200.9", 200}, {"grand_button:999", 255}}) {
        midi().apply_midi_target(target, 255);
        EXPECT_EQ(app->output.grand().get(), want) << target;
    }

    fixture(3).set("x_pos", 10);
    midi().apply_midi_target("action:fixture_center_3", 255);
    EXPECT_EQ(fixture(3).get("x_pos"), 127);
    // Moved off centre again, so that a wrong centring through index 9 would show. An index with
    // no effect is ignored quietly, while a suffix that is not a number throws.
    fixture(3).set("x_pos", 10);
    midi().apply_midi_target("action:fixture_center_9", 255);
    EXPECT_EQ(fixture(3).get("x_pos"), 10);
    EXPECT_THROW(midi().apply_midi_target("action:fixture_center_x", 255), std::invalid_argument);

    // Unlike the centre action, a malformed fixture target does not throw: it reports through the
    // status line.
    midi().apply_midi_target("fixture:one:x_pos", 40);
    EXPECT_EQ(app->status.get(), "Invalid fixture mapping target: fixture:one:x_pos");
    // A cue target fires through the cue grid: one that is not in the library says so.
    midi().apply_midi_target("cue:Intro", 255);
    EXPECT_EQ(app->status.get(), "Cue 'Intro' has invalid data and cannot be fired.");
    app->cues.store_cue("Intro", {{"color", "Red"}});
    midi().apply_midi_target("cue:Intro", 255);
    EXPECT_EQ(app->cues.selected_cue_name.get(), "Intro");
}

// Every press also sends the pressed colour to note 0x35, whatever the latch does to the button's
// own LED; a release sends only the button's LED message.
TEST_F(MidiOutTest, ButtonLedsFollowTheModeAndTheReleaseForm) {
    struct Case {
        const char* name;
        std::string key, mode;
        std::vector<int> steps;  // -1: the release feedback decoding gives a note release
        std::vector<Bytes> want;
    };
    // A controller button is lit through a note-on with its control number on channel 0: control
    // 48 on channel 2 becomes 90 30.
    for (const Case& c : std::initializer_list<Case>{
             {"Off: press then release",
              "note_on:0:32",
              "Off",
              {255, -1},
              {{0x90, 0x20, 0x15}, {0x90, 0x35, 0x15}, {0x90, 0x20, 0x00}}},
             {"Latched: the colour stays after release, the next press clears it",
              "note_on:0:32",
              "Latched Toggle",
              {255, -1, 255},
              {{0x90, 0x20, 0x15}, {0x90, 0x35, 0x15}, {0x90, 0x20, 0x15}, {0x90, 0x20, 0x00}, {0x90, 0x35, 0x15}}},
             {"Trigger: release dispatched",
              "note_on:0:32",
              "On/Off Trigger",
              {255, 0},
              {{0x90, 0x20, 0x15}, {0x90, 0x35, 0x15}, {0x90, 0x20, 0x00}}},
             {"Off: a controller button's release clears its LED",
              "control_change:2:48",
              "Off",
              {255, 0},
              {{0x90, 0x30, 0x15}, {0x90, 0x35, 0x15}, {0x90, 0x30, 0x00}}},
         }) {
        midi().midi_button_input_states = Json::object();
        midi().midi_button_settings = Json::object();
        button(c.key, 21, 0, c.mode);
        midi().target_hooks.fire_cue = [](const std::string&) {};
        // Drops whatever the setup sent, so the comparison covers the steps alone.
        sent();
        for (int v : c.steps) {
            if (v < 0) {
                // In Off and Latched Toggle a note release is not dispatched to the target, so the
                // step calls the feedback directly.
                midi().apc_feedback_for_button("cue:A", c.key, false);
            } else {
                midi().apply_midi_target("cue:A", v, c.key, v / 2);
            }
        }
        EXPECT_EQ(sent(), c.want) << c.name;
    }
}

TEST_F(MidiOutTest, OnScreenButtonsLightTheLastMidiButtonWithoutFlippingItsLatch) {
    button("note_on:0:40", 9, 1, "Latched Toggle");
    midi().midi_last_button_key.set("note_on:0:40");
    // Both on-screen presses send colour 1, the released colour, because the latch is still off
    // and they must not turn it on.
    midi().trigger_master_button(128);
    midi().trigger_color_button(0, "Red", 7);
    EXPECT_FALSE(midi().midi_button_settings["note_on:0:40"].value("state", false));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x28, 0x01}, {0x90, 0x28, 0x01}}));
    // A MIDI colour press in Latched Toggle reports once, so the latch does change.
    button("note_on:0:41", 9, 1, "Latched Toggle");
    // The latch flips on each report, so a second report for the same press would turn it straight
    // back off. The pattern press below is the flip that does so.
    midi().apply_midi_target("color:0:Red", 255, "note_on:0:41", 127);
    EXPECT_TRUE(midi().midi_button_settings["note_on:0:41"]["state"].get<bool>());
    midi().apply_midi_target("pattern:0:1:2", 255, "note_on:0:41", 127);
    EXPECT_FALSE(midi().midi_button_settings["note_on:0:41"]["state"].get<bool>());
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// However many messages a pass holds, each mapped knob gets one echo with its final value, and the
// fixtures' changes share one frame unless the pass runs long.
TEST_F(MidiOutTest, OnePumpPassSendsOneFrameAndOneEchoPerKnob) {
    map("control_change:0:1", "fixture:0:x_pos");
    map("control_change:0:2", "fixture:1:x_pos");
    app->output.start_output();
    sent();  // the frame loop's first tick
    // Takes the frame already sent at start, so the counts below cover only the passes.
    receiver.receive(1);
    struct Case {
        int messages;
        int pause_at;  // a long pass: the clock moves 1.5 ms at this message (-1: never)
        std::size_t frames;
    };
    for (const Case& c : {Case{256, -1, 1}, Case{256, 100, 2}, Case{1, -1, 1}}) {
        midi().begin_midi_pass();
        for (int i = 0; i < c.messages; ++i) {
            // Time moves only here, so this case alone sends a frame in the middle of the pass and
            // another at its end.
            if (i == c.pause_at) scheduler.pause_ms(1.5);
            midi().apply_midi_target("fixture:" + std::to_string(i % 2) + ":x_pos", i % 200,
                                     "control_change:0:" + std::to_string(1 + i % 2), (i % 200) / 2);
        }
        EXPECT_TRUE(log->messages.empty()) << "echoes wait for the end of the pass";
        midi().end_midi_pass();
        const auto frames = receiver.receive(c.frames, 500);
        EXPECT_EQ(frames.size(), c.frames) << c.messages << " " << c.pause_at;
        // Even messages go to fixture 0. With 256 messages the last of these is number 254, and
        // 254 % 200 leaves 54; with one message it is 0.
        const int last0 = ((c.messages - 1) / 2 * 2) % 200;
        EXPECT_EQ(fixture(0).get("x_pos"), last0);
        // Reading the echoes also empties the record, which the check for silence in the next pass
        // depends on.
        const std::vector<Bytes> echoes = sent();
        EXPECT_EQ(echoes.size(), c.messages > 1 ? 2u : 1u);
        if (!echoes.empty()) {
            EXPECT_EQ(echoes[0], (Bytes{0xB0, 1, static_cast<std::uint8_t>(midi_value_to_7bit(last0))}));
        }
    }
    app->output.stop_output();
}

}  // namespace
}  // namespace orvane
