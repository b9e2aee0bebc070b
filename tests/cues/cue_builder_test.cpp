/*
 * Drives the cue editor inside a whole application: a form or record is applied to the fixtures,
 * stored in the library, and written to or read from disk. Each case queues its replies in
 * dialogs.answers before the call that asks, then reads what the operator would have seen from
 * dialogs.shown, dialogs.files and the status text. Builder, library and fixtures belong to one
 * application, so the steps of a case build on the values left by the steps before them and cannot
 * be reordered freely.
 */
#include "cues/cue_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persistence/json_io.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

class CueBuilderTest : public testing::AppTest {
protected:
    CueBuilder& builder() { return app->builder; }
    CueLibrary& library() { return app->cues; }

    // Returns the path as text because that is the form a queued dialog answer takes. The
    // temporary stream closes at the end of its statement, so the bytes are on disk before the
    // caller uses the path.
    std::string write_file(const std::string& name, const std::string& text) {
        const std::string path = (home / name).string();
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(CueBuilderTest, TheDefaultFormOnAllGivesEveryFixtureTheDefaultLook) {
    // Scale starts at 50 because the default look sets it to 0. A cue that skipped the channel
    // would leave 50 and fail the comparison below.
    for (int i = 0; i < 4; ++i) fixture(i).set("scale", 50, false);
    ASSERT_TRUE(builder().apply_cue_data(builder().form.form_data()));
    // The whole map is compared, so an extra channel fails as surely as a wrong value. The rules
    // behind the form also yield gradient, red, green and blue, which these fixtures do not
    // report.
    const Json want = {{"master", 85},    {"strobe", 0}, {"color", 2},  {"color_flow", 0},
                       {"graphic", 0},    {"group", 0},  {"size", 85},  {"scale", 0},
                       {"rot_center", 0}, {"rot_x", 0},  {"rot_y", 0},  {"x_pos", 127},
                       {"y_pos", 127},    {"wave_x", 0}, {"effect", 0}, {"effect_speed", 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fixture(i).values_by_key(), want) << i;
}

TEST_F(CueBuilderTest, LayoutsAndLocksDecideWhichChannelsChange) {
    for (int i = 0; i < 4; ++i) fixture(i).set("x_pos", 10, false);
    // The label counts from one and the index from zero, so "Fixture 4" is fixture(3). The other
    // three keep the 10 set above.
    builder().apply_cue_data({{"apply_to", "Fixture 4"}, {"xpos", 200}});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fixture(i).get("x_pos"), 10) << i;
    EXPECT_EQ(fixture(3).get("x_pos"), 200);

    // Fixture 0 takes the base variant and fixture 1 the alternate: x 95 against 160, and rotation
    // 10 against 198. Fixture 2 lies outside this split and still holds its 10.
    builder().apply_cue_data({{"apply_to", "1/2 Split"}, {"motion", "Mirror Split"}, {"rotate", 10}});
    EXPECT_EQ(fixture(0).get("x_pos"), 95);
    EXPECT_EQ(fixture(0).get("rot_center"), 10);
    EXPECT_EQ(fixture(1).get("x_pos"), 160);
    EXPECT_EQ(fixture(1).get("rot_center"), 198);
    EXPECT_EQ(fixture(2).get("x_pos"), 10);

    // The same cue is sent twice with only the setting changed between. While locks are respected
    // fixture 2 stays at 10; once they are not, the locked channel takes 30.
    fixture(2).lock_x.set(true);
    builder().apply_cue_data({{"apply_to", "All"}, {"xpos", 30}});
    EXPECT_EQ(fixture(2).get("x_pos"), 10);
    library().cue_respect_locks.set(false);
    builder().apply_cue_data({{"apply_to", "All"}, {"xpos", 30}});
    EXPECT_EQ(fixture(2).get("x_pos"), 30);

    // A record that is not an object is refused through the return value.
    EXPECT_FALSE(builder().apply_cue_data("not a cue"));
}

TEST_F(CueBuilderTest, SaveUpdateAndDeleteKeepTheLibraryInOrder) {
    // A name of blanks only counts as no name, and the cue is stored as "Untitled Cue".
    builder().form.name.set("  ");
    builder().save_new();
    builder().form.size.set(40);
    dialogs.answers = {"no"};  // the name is taken: not replaced without a yes
    builder().save_new();
    EXPECT_NE((*library().find_cue("Untitled Cue"))["size"], 40);
    EXPECT_EQ(dialogs.shown.back().text, "A cue named 'Untitled Cue' exists. Replace it?");
    dialogs.answers = {"yes"};
    builder().save_new();
    // Replacing after a yes leaves one entry, not two under the same name.
    EXPECT_EQ(library().cue_names(), std::vector<std::string>{"Untitled Cue"});
    EXPECT_EQ((*library().find_cue("Untitled Cue"))["size"], 40);
    EXPECT_EQ(app->status.get(), "Saved cue: Untitled Cue");

    builder().form.name.set("B");
    builder().save_new();
    builder().form.name.set("C");
    builder().save_new();
    builder().form.name.set("A");
    // Updating under a changed name removes the old entry and appends the new one at the end:
    // Untitled Cue, B, C becomes B, C, A.
    builder().update_selected("Untitled Cue");
    EXPECT_EQ(library().cue_names(), (std::vector<std::string>{"B", "C", "A"}));

    builder().form.size.set(12);
    builder().form.name.set("B");
    // With the name unchanged the entry keeps its slot, so B stays first and only its content
    // changes.
    builder().update_selected("B");
    EXPECT_EQ(library().cue_names(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ((*library().find_cue("B"))["size"], 12);

    builder().delete_selected("C");
    // An empty selection matches no cue and must leave the list as it is.
    builder().delete_selected("");
    EXPECT_EQ(library().cue_names(), (std::vector<std::string>{"B", "A"}));
    // No explicit save was made, so the file can match the records only if the changes above were
    // written as they happened.
    EXPECT_EQ(read_json_file(library().session_cues_path()), library().records());
}

TEST_F(CueBuilderTest, LoadingIntoTheFormKeepsFieldsForMissingOrUnreadableMembers) {
    // Color is a number instead of a listed name, and size is text that is no number. Only master
    // can go straight into its field.
    library().store_cue("Odd", {{"name", "Odd"}, {"color", 12}, {"size", "big"}, {"master", 40}});
    library().store_cue("Broken", "text");
    // A marker value: it survives the load only if the unreadable size leaves the field alone.
    builder().form.size.set(99);
    builder().load_selected_to_form("Odd");
    EXPECT_EQ(builder().form.name.get(), "Odd");
    EXPECT_EQ(builder().form.size.get(), 99);
    EXPECT_EQ(builder().form.master.get(), 40);
    builder().update_selected("Odd");
    EXPECT_EQ((*library().find_cue("Odd"))["color"], 12);  // still the number

    builder().load_selected_to_form("Broken");
    EXPECT_EQ(app->status.get(), "Cue 'Broken' has invalid data and cannot be loaded into editor.");
}

TEST_F(CueBuilderTest, ImportReplacesInPlaceAndAppendsInFileOrder) {
    library().store_cue("A", {{"size", 1}});
    library().store_cue("B", {{"size", 2}});
    // The file names C before A. A already exists and is replaced in its own slot, while C is new
    // and goes after B.
    dialogs.answers = {write_file("in.json", R"({"C": {"size": 3}, "A": {"size": 10, "extra": true}})")};
    EXPECT_TRUE(builder().import_cues());
    EXPECT_EQ(library().cue_names(), (std::vector<std::string>{"A", "B", "C"}));
    // The imported record takes the place of the old one whole, and a member the editor does not
    // know is kept.
    EXPECT_EQ(*library().find_cue("A"), (Json{{"size", 10}, {"extra", true}}));
    EXPECT_EQ(dialogs.files.back().filter, "Cue JSON (*.json);;All files (*)");
}

TEST_F(CueBuilderTest, ABadImportChangesNothingAndSaysWhy) {
    library().store_cue("A", {{"size", 1}});
    const Json before = library().records();
    struct Case {
        std::string path;
        std::string text;  // empty: the error text is the system's own, not checked word for word
    };
    for (const Case& c : std::initializer_list<Case>{
             {write_file("array.json", "[1, 2]"), "Cue file must contain a JSON object."},
             {write_file("broken.json", "{\"A\": "), ""},
             {(home / "missing.json").string(), ""},
         }) {
        dialogs.shown.clear();
        dialogs.answers = {c.path};
        EXPECT_FALSE(builder().import_cues()) << c.path;
        // The question for the file is recorded first, so the error box is the second entry.
        ASSERT_EQ(dialogs.shown.size(), 2u) << c.path;
        EXPECT_EQ(dialogs.shown[1].kind, "error");
        EXPECT_EQ(dialogs.shown[1].title, "Import Cues");
        if (!c.text.empty()) {
            EXPECT_EQ(dialogs.shown[1].text, c.text);
        }
        EXPECT_FALSE(dialogs.shown[1].text.empty());
        // Compares the records themselves, not just the names, so a partial import would show.
        EXPECT_EQ(library().records(), before) << c.path;
    }
    dialogs.answers = {"<cancel>"};
    EXPECT_FALSE(builder().import_cues());
}

TEST_F(CueBuilderTest, ExportWritesTheLibraryOrSaysWhyNot) {
    // A name outside ASCII and an unknown member must both reach the file just as the library's
    // own writer lays them out.
    library().store_cue("Ä", {{"size", 1}, {"extra", "kept"}});
    const std::string path = (home / "out.json").string();
    dialogs.answers = {path};
    EXPECT_TRUE(builder().export_cues());
    EXPECT_EQ(*read_text_file(path), dump_json(library().records()));
    EXPECT_EQ(dialogs.files.back().filter, "Cue JSON (*.json)");
    EXPECT_EQ(dialogs.files.back().default_extension, ".json");

    // The folder does not exist and the export does not create it, so the write fails and the
    // operator is told.
    dialogs.answers = {(home / "no_such_folder" / "out.json").string()};
    EXPECT_FALSE(builder().export_cues());
    ASSERT_EQ(dialogs.shown.back().kind, "error");
    EXPECT_EQ(dialogs.shown.back().title, "Export Cues");
    EXPECT_FALSE(dialogs.shown.back().text.empty());
}

TEST_F(CueBuilderTest, PreviewSendsTheFormAndNamesIt) {
    builder().form.name.set("");
    builder().form.master.set(200);
    // Nothing has been saved at this point: the preview works from the form alone, and an empty
    // name is shown as "Untitled".
    builder().preview();
    EXPECT_EQ(fixture(2).get("master"), 200);
    EXPECT_EQ(app->status.get(), "Cue preview: Untitled Arm output to send live.");
}

TEST_F(CueBuilderTest, HelpFollowsTheLookType) {
    // Setting the look is enough; the help text follows without a further call to the builder.
    builder().form.look.set("Random Effect");
    EXPECT_EQ(builder().help.get(), "Random FX: master, color, size, position, and speed still matter.");
}

}  // namespace
}  // namespace orvane
