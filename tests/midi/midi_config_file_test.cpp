/*
 * Checks how a free-form name becomes a file name: blank input gets the default, while slashes,
 * inner spaces and undecodable bytes each become an underscore.
 */
#include "midi/midi_config_file.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(MidiConfigFileName, KeepsLettersOfEveryScript) {
    EXPECT_EQ(midi_config_file_for_name("  "), "midi_config_default.json");
    EXPECT_EQ(midi_config_file_for_name("Bühne-1_a/b"), "midi_config_Bühne-1_a_b.json");
    EXPECT_EQ(midi_config_file_for_name("ライブ 2"), "midi_config_ライブ_2.json");
    // The literal is split because \xffb would read as one longer escape.
    EXPECT_EQ(midi_config_file_for_name("a\xff"
                                        "b"),
              "midi_config_a_b.json");
}

}  // namespace
}  // namespace orvane
