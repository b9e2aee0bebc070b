/*
 * Drives the cue grid's user actions and reads what they leave in the cue library, the fixtures,
 * the status line and the last dialog shown. Records go straight into the library through
 * store_cue, and where an action asks something the reply is queued in dialogs.answers first,
 * because the grid asks while the call is running. Selection lives in the library, so rename and
 * delete act on whatever an earlier step selected.
 */
#include "cues/cue_grid.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace orvane {
namespace {

class CueGridTest : public testing::AppTest {
protected:
    CueGrid& grid() { return app->cue_grid; }
    CueLibrary& library() { return app->cues; }
};

TEST_F(CueGridTest, FiringWhatIsNoCueSaysSoAndChangesNothing) {
    // A plain text record exists under its name but holds no cue, so it has to fail with the same
    // message as a name that is not stored at all.
    library().store_cue("Text", "just text");
    const Json before = fixture(0).values_by_key();
    for (const char* name : {"Missing", "Text"}) {
        for (bool playlist : {false, true}) {
            // Clearing the status first shows that this pass wrote the message, not the pass
            // before.
            app->status.set("");
            grid().fire_cue(name, playlist);
            EXPECT_EQ(app->status.get(), std::string("Cue '") + name + "' has invalid data and cannot be fired.");
            EXPECT_EQ(fixture(0).values_by_key(), before);
        }
    }
}

TEST_F(CueGridTest, AFormCueFiredFromTheGridFillsTheFormButNotFromAPlaylist) {
    library().store_cue("Blue", {{"name", "Blue"}, {"color", "Blue"}, {"size", 33}});
    library().store_cue("Red", {{"name", "Red"}, {"color", "Red"}});
    // The second argument marks a fire from a playlist: the fixtures take the look, with Red as 7
    // on the color channel, while the builder form and the selection stay as they were.
    grid().fire_cue("Red", true);
    EXPECT_EQ(fixture(1).get("color"), 7);
    EXPECT_EQ(app->builder.form.name.get(), "New Cue");
    EXPECT_EQ(library().selected_cue_name.get(), "");

    grid().fire_cue("Blue");
    EXPECT_EQ(fixture(1).get("color"), 12);
    EXPECT_EQ(fixture(1).get("size"), 33);
    EXPECT_EQ(app->builder.form.name.get(), "Blue");
    EXPECT_EQ(app->builder.form.color.get(), "Blue");
    EXPECT_EQ(library().selected_cue_name.get(), "Blue");
    EXPECT_EQ(app->status.get(), "Fired cue: Blue Arm output to send live.");

    // A record without size takes the form's size.
    library().store_cue("Sizeless", {{"color", "Green"}});
    app->builder.form.size.set(140);
    // Fired as from a playlist, so the form is not filled, yet its 140 is still read as the
    // fallback.
    grid().fire_cue("Sizeless", true);
    EXPECT_EQ(fixture(0).get("size"), 140);
}

TEST_F(CueGridTest, AddCurrentReplacesAnExistingNameInPlace) {
    library().store_cue("A", Json::object());
    library().store_cue("B", Json::object());
    // This 61 comes back as the S61 that ends the automatic name further down.
    fixture(0).set("size", 61, false);
    dialogs.answers = {"  A ", "no"};  // the name is taken: kept without a yes
    grid().add_current_cue();
    // The stored empty object tells a refused replace from a done one, as a capture would have
    // added members.
    EXPECT_EQ(*library().find_cue("A"), Json::object());
    EXPECT_EQ(dialogs.shown.back().text, "A cue named 'A' exists. Replace it?");
    dialogs.answers = {"  A ", "yes"};
    grid().add_current_cue();
    EXPECT_EQ(library().cue_names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ((*library().find_cue("A"))["capture"], "full_state");
    EXPECT_EQ(library().selected_cue_name.get(), "A");
    EXPECT_EQ(app->status.get(), "Saved full-state cue from all fixtures: A");

    for (const char* answer : {"<cancel>", "   "}) {
        dialogs.answers = {answer};
        grid().add_current_cue();
        EXPECT_EQ(library().size(), 2u) << answer;
    }
    library().auto_name_cue.set(true);
    // No new answer is queued here: with automatic names on, the name is built from the fixture,
    // and the new cue goes to the end of the list.
    grid().add_current_cue();
    EXPECT_EQ(library().cue_names().back(), "F1 Manual Pattern White P0 S61");
}

TEST_F(CueGridTest, SelectRenameAndDeleteTheSelectedCue) {
    grid().select_current_cue();
    EXPECT_EQ(dialogs.shown.back().text, "No saved cues are available to select.");
    grid().rename_selected_cue();
    EXPECT_EQ(dialogs.shown.back().title, "Rename Cue");
    EXPECT_EQ(dialogs.shown.back().text, "Select a cue first.");

    library().store_cue("A", Json::object());
    library().store_cue("B", Json::object());
    // With nothing selected yet, the first cue of the library becomes the selected one.
    grid().select_current_cue();
    EXPECT_EQ(grid().selected_cue_name(), "A");

    dialogs.answers = {"B"};
    grid().rename_selected_cue();
    EXPECT_EQ(dialogs.shown.back().text, "A cue named 'B' already exists.");
    // The refused rename left A selected, so this one still acts on A and puts C in its place.
    dialogs.answers = {"C"};
    grid().rename_selected_cue();
    EXPECT_EQ(library().cue_names(), (std::vector<std::string>{"C", "B"}));

    dialogs.answers = {"no"};
    grid().delete_selected_cue();
    EXPECT_EQ(library().size(), 2u);
    // The selection followed the rename, so the cue that goes is C, and the selection ends up
    // empty.
    dialogs.answers = {"yes"};
    grid().delete_selected_cue();
    EXPECT_EQ(library().cue_names(), std::vector<std::string>{"B"});
    EXPECT_EQ(grid().selected_cue_name(), "");
}

}  // namespace
}  // namespace orvane
