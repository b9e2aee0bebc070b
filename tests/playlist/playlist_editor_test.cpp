/*
 * Edits a playlist's entries in memory and checks the resulting cue order, field values and
 * returned row numbers. Editors are filled through add, and rows are then moved, removed or given
 * new times and beats by zero-based index. The moves also hand back where the selection ended up,
 * so a caller can keep it selected.
 */
#include "playlist/playlist_editor.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

std::vector<std::string> cues_of(const PlaylistEditor& editor) {
    std::vector<std::string> out;
    for (const Json& entry : editor.entries) out.push_back(entry["cue"]);
    return out;
}

PlaylistEditor with(std::vector<std::string> names) {
    PlaylistEditor editor;
    editor.add(names);
    return editor;
}

TEST(PlaylistEditorTest, AddAllAppendsWithTheDefaults) {
    PlaylistEditor editor;
    editor.default_beats = 100;
    const auto added = editor.add({"A", "B", "C"});
    EXPECT_EQ(added, (PlaylistEditor::Rows{0, 1, 2}));
    // The default of 100 beats is stored as 64.0, so add limits the value instead of copying it.
    EXPECT_EQ(editor.entries[2], (Json{{"cue", "C"}, {"ms", 1500}, {"beats", 64.0}}));
}

// Two selected rows that are apart move separately: from {1, 3}, B and D each go up one place and
// the selection becomes {0, 2}.
TEST(PlaylistEditorTest, BlocksMoveAsAUnitWithTheSelection) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        PlaylistEditor::Rows selected;
        bool up;
        std::vector<std::string> order;
        PlaylistEditor::Rows after;
    } cases[] = {
        {"block up", {"A", "B", "C", "D"}, {2, 3}, true, {"A", "C", "D", "B"}, {1, 2}},
        {"block down", {"A", "B", "C", "D"}, {0, 1}, false, {"C", "A", "B", "D"}, {1, 2}},
        {"block at the top stays", {"A", "B", "C"}, {0, 1}, true, {"A", "B", "C"}, {0, 1}},
        {"block at the end stays", {"A", "B", "C"}, {1, 2}, false, {"A", "B", "C"}, {1, 2}},
        {"two apart", {"A", "B", "C", "D", "E"}, {1, 3}, true, {"B", "A", "D", "C", "E"}, {0, 2}},
        {"invalid rows ignored", {"A", "B"}, {1, 7}, true, {"B", "A"}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaylistEditor editor = with(c.names);
        const auto after = c.up ? editor.move_up(c.selected) : editor.move_down(c.selected);
        EXPECT_EQ(cues_of(editor), c.order);
        EXPECT_EQ(after, c.after);
    }
}

TEST(PlaylistEditorTest, RemoveAndEditTouchOnlyTheSelection) {
    PlaylistEditor editor = with({"A", "B", "C", "D"});
    editor.set_time({1, 2}, 50);
    editor.set_beats({2}, 0.1);
    // A time of 50 is raised to 100, and beats of 0.1 are raised to 0.25 below.
    EXPECT_EQ(editor.entries[1]["ms"], 100);
    EXPECT_EQ(editor.entries[0]["ms"], 1500);
    EXPECT_EQ(editor.entries[2]["beats"], 0.25);
    // Rows count in the list as it was before the call: taking out 0 and then 2 from the shortened
    // list would leave B and C. Row 9 does not exist and is skipped.
    editor.remove({0, 2, 9});
    EXPECT_EQ(cues_of(editor), (std::vector<std::string>{"B", "D"}));
}

}  // namespace
}  // namespace orvane
