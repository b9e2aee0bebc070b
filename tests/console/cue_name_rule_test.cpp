/*
 * Checks that a name leads to the same cue wherever it is used: playlist entries, missing marks,
 * key lookup, selection, renaming and deleting. Each table row fills a fresh library, then sends
 * one entry through the lookups and expects a single answer from them. The second test changes the
 * library and checks that the entries follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"

namespace orvane {
namespace {

class CueNameRuleTest : public testing::AppTest {};

// A playlist entry, the operator's selection and the missing marks name cues by one rule:
// exactly, else trimmed on both sides, never trimmed on one side only.
struct Case {
    std::vector<std::string> library;
    std::string entry;
    std::string fires;  // empty: no cue answers, the step is dark and the entry marked
};

// The second and third rows trim the library's name and the entry in turn. In the fourth both cues
// would match once trimmed, and the exact one wins. Letter case and inner spaces count, so "Pad"
// and "a  b" do not answer.
const Case CASES[] = {
    {{" pad "}, " pad ", " pad "},
    {{" pad "}, "pad", " pad "},
    {{"pad"}, " pad ", "pad"},
    {{" pad ", "pad"}, "pad", "pad"},
    {{"Pad"}, "pad", ""},
    {{"a  b"}, "a b", ""},
    {{}, "pad", ""},
};

TEST_F(CueNameRuleTest, PlaylistSelectionAndMissingMarksAgreeOnWhichCueANameNames) {
    for (const Case& c : CASES) {
        SCOPED_TRACE("entry '" + c.entry + "'");
        // A new app drops the cues of the previous row.
        app = make_app();
        for (const std::string& name : c.library) app->cues.store_cue(name, Json{{"name", name}});
        app->playlist.set_entries(Json::array({Json{{"cue", c.entry}, {"ms", 1000}}}));
        EXPECT_EQ(app->playlist.entry_missing(0), c.fires.empty());
        EXPECT_EQ(app->playlist.cue_missing(c.entry), c.fires.empty());
        EXPECT_EQ(app->cues.cue_key_for(c.entry).value_or(""), c.fires);
        // Emptied just before the playlist starts, so an entry that no cue answers must leave it
        // empty.
        app->cue_grid.last_fired_cue.set("");
        app->playlist.start_preview_playlist();
        EXPECT_EQ(app->cue_grid.last_fired_cue.get(), c.fires);
        app->playlist.stop_preview_playlist(false);
        EXPECT_EQ(app->cues.select_cue(c.entry, false), !c.fires.empty());
        if (!c.fires.empty()) {
            EXPECT_EQ(app->cues.selected_cue_name.get(), c.fires);
        }
    }
}

TEST_F(CueNameRuleTest, RenameAndDeleteFollowTheEntriesThatNameTheCueByTheRule) {
    app->cues.store_cue(" pad ", Json{{"name", " pad "}});
    app->cues.store_cue("lead", Json{{"name", "lead"}});
    // The first two entries both name " pad ", one exactly and one by trimming.
    app->playlist.set_entries(Json::array({Json{{"cue", " pad "}}, Json{{"cue", "pad"}}, Json{{"cue", "lead"}}}));
    EXPECT_TRUE(app->cues.rename_cue(" pad ", "Pad Two").ok);
    std::vector<std::string> names;
    for (const Json& entry : app->playlist.preview_playlist_entries) names.push_back(entry["cue"].get<std::string>());
    // The entry that matched by trimming is rewritten as well, so both carry the new name.
    EXPECT_EQ(names, (std::vector<std::string>{"Pad Two", "Pad Two", "lead"}));
    // The count is of cues, not entries: one cue goes, and the two entries that name it go with
    // it.
    EXPECT_EQ(app->cues.delete_cues({"Pad Two"}).count, 1);
    EXPECT_EQ(app->playlist.preview_playlist_entries.size(), 1u);
    EXPECT_EQ(app->playlist.preview_playlist_entries[0]["cue"], "lead");
}

}  // namespace
}  // namespace orvane
