/*
 * Checks, mostly through tables of input and expected result, how the text and numbers of a MIDI
 * mapping are understood. Relative knob steps, mapping keys, control types and pad colours are
 * tested as plain functions. Colour and pattern targets, knob scales and current values need an
 * app, because they depend on the selected fixture and on live settings, so those tests set that
 * state first.
 */
#include "midi/midi_targets.h"

#include <gtest/gtest.h>

#include "midi/apc_palette.h"
#include "midi/midi_out_rig.h"

namespace orvane {
namespace {

// Each value is read in two ways, as two's complement and as an offset from 64, and the smaller
// move wins. 120 is -8 or 56, so -8; 65 is -63 or 1, so 1. At 32 and 96 both moves are 32 steps
// long, and the offset reading decides: -32 and 32.
TEST(MidiTargets, RelativeStepsReadBothEncodingsAndKeepTheSmallerMove) {
    struct Case {
        int raw, step;
    };
    // Values outside 0 to 127 act as the nearest limit: -5 reads like 0, and 300 reads like 127,
    // which is one step down.
    for (const Case& c : {Case{1, 1},
                          {127, -1},
                          {65, 1},
                          {63, -1},
                          {10, 10},
                          {120, -8},
                          {32, -32},
                          {96, 32},
                          {0, 0},
                          {64, 0},
                          {-5, 0},
                          {300, -1}}) {
        EXPECT_EQ(decode_relative_cc_delta(c.raw), c.step) << c.raw;
    }
}

// A mapping that names its knob's encoding reads it as that encoding; sign-magnitude knobs
// send 65 for one step down, which the guess reads as one up.
TEST(MidiTargets, EachNamedRelativeEncodingReadsItsOwnSteps) {
    struct Case {
        const char* encoding;
        int raw, step;
    };
    // The same 65 gives -63, 1 or -1 depending on the encoding. In sign-magnitude the 64 bit is
    // the direction, so 70 is -6 and 64 alone is no move. An unknown name is no error: its 127
    // gives -1, where offset or sign-magnitude would give 63 or -63.
    for (const Case& c : {Case{"Two's Complement", 1, 1},
                          {"Two's Complement", 127, -1},
                          {"Two's Complement", 65, -63},
                          {"Offset 64", 65, 1},
                          {"Offset 64", 63, -1},
                          {"Offset 64", 1, -63},
                          {"Sign Magnitude", 1, 1},
                          {"Sign Magnitude", 65, -1},
                          {"Sign Magnitude", 70, -6},
                          {"Sign Magnitude", 64, 0},
                          {"Auto", 65, 1},
                          {"no such encoding", 127, -1}}) {
        EXPECT_EQ(decode_relative_cc_delta(c.raw, c.encoding), c.step) << c.encoding << " " << c.raw;
    }
}

TEST(MidiTargets, ControlTypeAndKeysFollowTheGrammar) {
    struct Case {
        const char* target;
        ControlType type;
    };
    // Blanks around the target are ignored. The kind must match up to its colon, so "fixtures"
    // does not pass as a fixture target and stays automatic.
    for (const Case& c : {Case{"fixture:0:x_pos", ControlType::slider_knob},
                          {" grand:master ", ControlType::slider_knob},
                          {"audio:master_gain", ControlType::slider_knob},
                          {"action:panic", ControlType::button},
                          {"color:Red", ControlType::button},
                          {"cue:a:b", ControlType::button},
                          {"pattern:1:2", ControlType::button},
                          {"grand_button:0", ControlType::button},
                          {"effect_trigger:0:strobe:toggle", ControlType::button},
                          {"fixtures", ControlType::automatic},
                          {"", ControlType::automatic}}) {
        EXPECT_EQ(midi_control_type_for_target(c.target), c.type) << c.target;
    }
    // Numbers too large wrap to their low bits and are not clamped: 18 keeps 4 bits and becomes
    // channel 2, 200 keeps 7 bits and becomes controller 72.
    const auto cc = midi_cc_from_key("control_change:18:200");
    ASSERT_TRUE(cc);
    EXPECT_EQ(cc->channel, 2);
    EXPECT_EQ(cc->controller, 72);
    for (const char* key : {"control_change:1", "note_on:0:5", "control_change:x:5", "pitchwheel:0"}) {
        EXPECT_FALSE(midi_cc_from_key(key)) << key;
    }
    // The LED note is the key's last number whatever the message type, so a knob key has one too;
    // a pitchwheel key has no such number.
    EXPECT_EQ(midi_led_note_for_key("control_change:2:48"), 48);
    EXPECT_EQ(midi_led_note_for_key("note_off:0:32"), 32);
    EXPECT_FALSE(midi_led_note_for_key("pitchwheel:0"));
}

TEST(ApcPalette, NamesColoursAndOptionTextsReadBack) {
    struct Hex {
        int value;
        const char* hex;
    };
    for (const Hex& c :
         {Hex{7, "#bf7942"}, {32, "#1cbf1c"}, {48, "#24f2f2"}, {64, "#5454f2"}, {100, "#bf451c"}, {5, "#ff2b2b"}}) {
        EXPECT_EQ(apc_color_hex(c.value), c.hex) << c.value;
    }
    // Option texts carry the hex in capitals, whereas `apc_color_hex` returns it in lower case. A
    // value without a colour name of its own gets a numbered one.
    EXPECT_EQ(apc_color_option(5), "Red [005] #FF2B2B");
    EXPECT_EQ(apc_color_option(7), "Mapped Color 007 [007] #BF7942");
    EXPECT_EQ(apc_color_option(500), apc_color_option(127));
    struct Text {
        const char* text;
        int value;
    };
    // The last bracketed number counts, so "x [12] y [40]" gives 40. Without brackets the text is
    // tried as a name in either case or as a number. Results are limited to 0 to 127, even for
    // digits too long for an int, and text with no usable value gives 0.
    for (const Text& c : {Text{"Red [005] #FF2B2B", 5},
                          {"red", 5},
                          {"5", 5},
                          {"[5]", 5},
                          {"#FF2B2B", 0},
                          {"300", 127},
                          {"", 0},
                          {"[]", 0},
                          {"[99999999999]", 127},
                          {"99999999999", 127},
                          {"-4", 0},
                          {"Bright White", 127},
                          {"x [12] y [40]", 40}}) {
        EXPECT_EQ(apc_color_value(c.text), c.value) << c.text;
    }
    EXPECT_EQ(normalize_button_mode(" Latched ", false), BUTTON_MODE_LATCHED);
    EXPECT_EQ(normalize_button_mode("on-off trigger", false), BUTTON_MODE_TRIGGER);
    // An unknown mode is decided by the flag: true gives latched, false gives off.
    EXPECT_EQ(normalize_button_mode("whatever", true), BUTTON_MODE_LATCHED);
    EXPECT_EQ(normalize_button_mode("whatever", false), BUTTON_MODE_OFF);
}

using testing::MidiOutTest;

TEST_F(MidiOutTest, ColourAndPatternTargetsParseOrGiveNothing) {
    app->profile.set_current_fixture_index(2);
    struct Case {
        const char* target;
        int fixture, value;  // fixture -1: nothing
    };
    // "selected", "current" and a missing fixture all mean the current fixture, 2. Names must
    // match in case here, so "red" gives nothing, unlike in the pad palette. Red is also another
    // number here, 7 against 5 on the pads, so the two tables must not be mixed. 300 is limited to
    // 255.
    for (const Case& c : {Case{"color:selected:255", 2, 255},
                          {"color:Rainbow", 2, 46},
                          {"color:current:Rainbow", 2, 46},
                          {"color:1:Red", 1, 7},
                          {"color: 0 : 300", 0, 255},
                          {"color:7:Red", -1, 0},
                          {"color:1:red", -1, 0},
                          {"color:1:2.5", -1, 0},
                          {"color:x:Red", -1, 0},
                          {"color:1:2:3", -1, 0},
                          {"pattern:1:2", -1, 0}}) {
        const auto parsed = midi().parse_color_target(c.target);
        EXPECT_EQ(parsed.has_value(), c.fixture >= 0) << c.target;
        // Both conditions are needed: a wrong result has already been reported above, and reading
        // an empty one would be undefined.
        if (parsed && c.fixture >= 0) {
            EXPECT_EQ(parsed->fixture, c.fixture) << c.target;
            EXPECT_EQ(parsed->value, c.value) << c.target;
        }
    }
    const auto pattern = midi().parse_pattern_target("pattern:2:25:40");
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->fixture, 2);
    EXPECT_EQ(pattern->group, 25);
    EXPECT_EQ(pattern->graphic, 40);
    // With two numbers instead of three the fixture is left out, and the current one, 2, is used.
    EXPECT_EQ(midi().parse_pattern_target("pattern:25:40")->fixture, 2);
    EXPECT_FALSE(midi().parse_pattern_target("pattern:4:1:1"));
    EXPECT_FALSE(midi().parse_pattern_target("pattern:1:a:1"));
}

TEST_F(MidiOutTest, KnobScaleAndCurrentValueFollowTheLiveState) {
    fixture(1).set("scale", 255);
    EXPECT_DOUBLE_EQ(midi().default_midi_knob_scale("fixture:1:x_pos"), 3.98);
    fixture(1).set("scale", 2);
    EXPECT_DOUBLE_EQ(midi().default_midi_knob_scale("fixture:1:x_pos"), 0.1);
    // A scale of 0 is a case apart, not the bottom of the range: it gives the neutral 1.0, while 2
    // ends at the lower limit of 0.1.
    EXPECT_DOUBLE_EQ(midi().default_midi_knob_scale("fixture:0:x_pos"), 1.0);  // scale 0
    EXPECT_DOUBLE_EQ(midi().default_midi_knob_scale("grand:master"), 1.0);
    app->audio.master_audio_gain.set(1.0);
    // 128 lies above the 7-bit range, so the result is on the target's own scale and not a MIDI
    // data value.
    EXPECT_EQ(midi().midi_target_current_value("audio:master_gain"), 128);
    EXPECT_EQ(midi().midi_target_current_value("fixture:0:x_pos"), 127);
    // Nothing is returned, rather than 0, for an unknown field, a fixture that does not exist and
    // an action, so callers can tell "no value" from a value of zero.
    EXPECT_FALSE(midi().midi_target_current_value("fixture:0:nothing"));
    EXPECT_FALSE(midi().midi_target_current_value("fixture:4:x_pos"));
    EXPECT_FALSE(midi().midi_target_current_value("action:panic"));
}

}  // namespace
}  // namespace orvane
