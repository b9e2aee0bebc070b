/*
 * Runs a table of raw MIDI messages through the five decoding functions and compares the key, both
 * numbers, the release flag and the text. The functions work independently on the same bytes, so a
 * row shows how their answers fit together, including for truncated, empty and unmappable
 * messages.
 */
#include "midi/midi_decode.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// An empty key goes with zero in both numbers. Otherwise raw is the device's own number and value
// is that number on a 0-255 scale: 64 gives 64 * 255 / 127 = 128.5, rounded to 129. Pitch joins
// two 7-bit halves, low half first, so 00 40 is 64 * 128 = 8192. A note-on with any velocity above
// zero counts as a full 255.
struct DecodeCase {
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> key;
    int value;
    int raw;
    bool release;
    std::string text;
};

TEST(MidiDecode, KeysValuesAndTextsFromRawBytes) {
    const std::vector<DecodeCase> cases = {
        {{0xB0, 0x07, 0x7F}, "control_change:0:7", 255, 127, false, "control_change channel=0 control=7 value=127"},
        {{0xB3, 0x07, 0x00}, "control_change:3:7", 0, 0, false, "control_change channel=3 control=7 value=0"},
        {{0xB0, 0x07, 0x40}, "control_change:0:7", 129, 64, false, "control_change channel=0 control=7 value=64"},
        {{0x90, 0x20, 0x00}, "note_on:0:32", 0, 0, true, "note_on channel=0 note=32 velocity=0"},
        {{0x9F, 0x20, 0x01}, "note_on:15:32", 255, 1, false, "note_on channel=15 note=32 velocity=1"},
        {{0x80, 0x20, 0x40}, "note_off:0:32", 0, 0, true, "note_off channel=0 note=32 velocity=64"},
        {{0xE0, 0x00, 0x40}, "pitchwheel:0", 128, 8192, false, "pitchwheel channel=0 pitch=0"},
        {{0xE0, 0x7F, 0x7F}, "pitchwheel:0", 255, 16383, false, "pitchwheel channel=0 pitch=8191"},
        {{0xE1, 0x00, 0x00}, "pitchwheel:1", 0, 0, false, "pitchwheel channel=1 pitch=-8192"},
        {{0xC0, 0x05}, std::nullopt, 0, 0, false, "program_change channel=0 program=5"},
        {{0xF8}, std::nullopt, 0, 0, false, "clock"},
        // Shorter than their kind: never read past the end, and no key.
        {{0x90, 0x20}, std::nullopt, 0, 0, false, "message 90 20"},
        {{0xB0}, std::nullopt, 0, 0, false, "message B0"},
        {{0xE0, 0x10}, std::nullopt, 0, 0, false, "message E0 10"},
        {{}, std::nullopt, 0, 0, false, "message "},
        {{0x20, 0x30, 0x40}, std::nullopt, 0, 0, false, "message 20 30 40"},
    };
    for (const DecodeCase& c : cases) {
        // A heap copy of exactly the message's size, so reading past it is caught by a sanitizer.
        const std::vector<std::uint8_t> bytes(c.bytes);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(midi_key(bytes), c.key);
        EXPECT_EQ(midi_value(bytes), c.value);
        EXPECT_EQ(midi_raw_value(bytes), c.raw);
        EXPECT_EQ(midi_is_release(bytes), c.release);
        EXPECT_EQ(midi_message_text(bytes), c.text);
    }
}

}  // namespace
}  // namespace orvane
