/*
 * Exercises the cue library: renaming, deleting, selecting, storing and naming cues, the tile
 * facts kept for them, and cloning one fixture's snapshots to another. Several tests are tables
 * whose rows rebuild the app, so that no row sees what an earlier one changed. Other state refers
 * to cues by name, so a rename or delete has to reach the selection, the builder's name and the
 * playlist as well as the record. Cloning announces a change through library_changed once per
 * call, and not at all when the data already matched.
 */
#include "cues/cue_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cues/cue_tiles.h"
#include "persistence/json_io.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

class CueLibraryTest : public testing::AppTest {
protected:
    CueLibrary& cues() { return app->cues; }

    // A fresh library A, B, C (B a full-state cue) and a playlist naming B twice.
    void fill() {
        app = make_app();
        cues().store_cue("A", Json{{"name", "A"}});
        cues().store_cue("B", cues().cue_from_current_state("B", fixture(0)));
        // Renaming and deleting must also work for a record that is not an object, so C is one.
        cues().store_cue("C", "not an object");
        // The entries are written directly and stay uncleaned: too short a time, a padded name, an
        // empty name and an element that is no object. A rename or delete that succeeds has to
        // clean them up.
        app->playlist.preview_playlist_entries = Json{{{"cue", "B"}, {"ms", 20}},
                                                      {{"cue", "A"}, {"ms", 500}, {"beats", 2.0}},
                                                      {{"cue", " B "}},
                                                      {{"cue", ""}},
                                                      "junk"};
        // B is both selected and named in the builder, so the tests can see whether these two
        // follow it.
        cues().selected_cue_name.set("B");
        cues().builder_cue_name.set("B");
    }
    // Meant for a list that a rename or delete has already cleaned: each entry must be an object
    // with a text cue, which the "junk" element from fill() is not.
    std::vector<std::string> playlist_cues() {
        std::vector<std::string> out;
        for (const Json& entry : app->playlist.preview_playlist_entries) out.push_back(entry["cue"]);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(CueLibraryTest, RenameChecksInOrderAndRenamesInPlace) {
    // Exactly at the limit, so this name is accepted, while the same name with one more character
    // is refused.
    const std::string max(CUE_NAME_MAX_CHARACTERS, 'n');
    std::string wide;  // 128 characters, 256 bytes
    // This letter takes two bytes in UTF-8. A limit counted in bytes would refuse the name,
    // although it has just the permitted number of characters.
    for (int i = 0; i < CUE_NAME_MAX_CHARACTERS; ++i) wide += "\xc3\xa9";
    struct Case {
        std::string from, to;
        bool ok;
        std::string message;
        Names names;
        std::string status;
    };
    // The new name is trimmed and its inner runs of whitespace shrink to one space, so "  New   \t
    // name " is stored as "New name". Case counts, which makes B to b a real rename, but " B " to
    // "  B " is the same name after trimming: it succeeds and leaves the status alone. C is not in
    // the playlist, so its status mentions no refs.
    const std::vector<Case> cases = {
        {" ", "x", false, "Select a cue first.", {"A", "B", "C"}, ""},
        {"Z", "x", false, "Cue 'Z' was not found.", {"A", "B", "C"}, ""},
        {"B", " \t ", false, "Cue name cannot be empty.", {"A", "B", "C"}, ""},
        {"B", max + "n", false, "Cue name is too long.", {"A", "B", "C"}, ""},
        {"B", wide + "\xc3\xa9", false, "Cue name is too long.", {"A", "B", "C"}, ""},
        {"B", " A ", false, "A cue named 'A' already exists.", {"A", "B", "C"}, ""},
        {" B ", "  B ", true, "Cue name is unchanged.", {"A", "B", "C"}, ""},
        {"B", max, true, "Cue renamed.", {"A", max, "C"}, "Renamed cue: B -> " + max + " (2 playlist refs updated)"},
        {"B", wide, true, "Cue renamed.", {"A", wide, "C"}, "Renamed cue: B -> " + wide + " (2 playlist refs updated)"},
        {"B", "b", true, "Cue renamed.", {"A", "b", "C"}, "Renamed cue: B -> b (2 playlist refs updated)"},
        {"B",
         "  New   \t name ",
         true,
         "Cue renamed.",
         {"A", "New name", "C"},
         "Renamed cue: B -> New name (2 playlist refs updated)"},
        {"C", "D", true, "Cue renamed.", {"A", "B", "D"}, "Renamed cue: C -> D"},
    };
    for (const Case& c : cases) {
        fill();
        app->status.set("");
        const CueOutcome outcome = cues().rename_cue(c.from, c.to);
        EXPECT_EQ(outcome.ok, c.ok) << c.to;
        EXPECT_EQ(outcome.message, c.message) << c.to;
        EXPECT_EQ(cues().cue_names(), c.names) << c.to;
        EXPECT_EQ(app->status.get(), c.status) << c.to;
        // Refused renames and the unchanged name end here, as nothing was renamed.
        if (c.message != "Cue renamed.") continue;
        // A renamed cue keeps its place in the list, so C is found at index 2 and B at index 1.
        const std::string renamed = c.names[c.from == "C" ? 2 : 1];
        if (c.from == "B") {
            EXPECT_EQ((*cues().find_cue(renamed))["name"], renamed);
            EXPECT_EQ(cues().selected_cue_name.get(), renamed);
            EXPECT_EQ(cues().builder_cue_name.get(), renamed);
            EXPECT_EQ(playlist_cues(), Names({renamed, "A", renamed}));  // cleaned as well
            // Cleaning the playlist also raised the 20 ms that fill() gave this entry to 100.
            EXPECT_EQ(app->playlist.preview_playlist_entries[0]["ms"], 100);
        }
        EXPECT_FALSE(cues().has_cue(c.from));
    }
}

TEST_F(CueLibraryTest, DeleteDropsBlanksRepeatsAndUnknownNames) {
    struct Case {
        Names given;
        int count;
        std::string message, status;
        Names left, playlist;
    };
    // The count is of cues removed, not of names given: {"A", " A ", "", "Zed"} removes one. A
    // single deletion is reported by name, several by number. The padded entry " B " counts as a
    // reference to B, so deleting B removes two refs.
    const std::vector<Case> cases = {
        {{"A", " A ", "", "Zed"},
         1,
         "Cue(s) deleted.",
         "Deleted cue: A (1 playlist refs removed)",
         {"B", "C"},
         {"B", "B"}},
        {{"C"}, 1, "Cue(s) deleted.", "Deleted cue: C", {"A", "B"}, {"B", "A", "B"}},
        {{"B", "C", "B"}, 2, "Cue(s) deleted.", "Deleted 2 cues (2 playlist refs removed)", {"A"}, {"A"}},
        {{"A", "C"}, 2, "Cue(s) deleted.", "Deleted 2 cues (1 playlist refs removed)", {"B"}, {"B", "B"}},
        {{" ", "Zed"}, 0, "No matching cues were selected.", "", {"A", "B", "C"}, {"B", "A", " B ", "", ""}},
    };
    for (const Case& c : cases) {
        fill();
        app->status.set("");
        // Taken after fill(), this copy shows that a delete matching no cue does not even tidy the
        // playlist.
        const Json untouched = app->playlist.preview_playlist_entries;
        const CuesRemoved removed = cues().delete_cues(c.given);
        EXPECT_EQ(removed.count, c.count);
        EXPECT_EQ(removed.message, c.message);
        EXPECT_EQ(app->status.get(), c.status);
        EXPECT_EQ(cues().cue_names(), c.left);
        // The list of names and the lookup by name are checked apart, since cues behind a removed
        // one move up and must still be found.
        for (const std::string& name : c.left) EXPECT_TRUE(cues().has_cue(name));
        if (c.count == 0) {
            EXPECT_EQ(app->playlist.preview_playlist_entries, untouched);
            continue;
        }
        EXPECT_EQ(playlist_cues(), c.playlist);
        const bool b_gone = !cues().has_cue("B");
        // The selection and the builder's name are reset only when their own cue is gone, the one
        // to an empty name and the other to "New Cue".
        EXPECT_EQ(cues().selected_cue_name.get(), b_gone ? "" : "B");
        EXPECT_EQ(cues().builder_cue_name.get(), b_gone ? "New Cue" : "B");
    }
}

TEST_F(CueLibraryTest, SelectionAndAutomaticNames) {
    fill();
    EXPECT_TRUE(cues().select_cue("  A "));
    EXPECT_EQ(cues().selected_cue_name.get(), "A");
    EXPECT_EQ(app->status.get(), "Selected cue: A");
    // An unknown or blank name is refused and leaves the selection on A.
    EXPECT_FALSE(cues().select_cue("Zed"));
    EXPECT_FALSE(cues().select_cue("  "));
    EXPECT_EQ(cues().selected_cue_name.get(), "A");

    // The number after F counts from 1, so fixture(0) gives F1. The 85 after S is the default
    // size.
    EXPECT_EQ(cues().generate_auto_cue_name(fixture(0)), "F1 Manual Pattern White P0 S85");
    cues().store_cue("F1 Manual Pattern White P0 S85", Json::object());
    cues().store_cue("F1 Manual Pattern White P0 S85 2", Json::object());
    // The plain name and the one ending in 2 are taken, so the next free number is 3.
    EXPECT_EQ(cues().generate_auto_cue_name(fixture(0)), "F1 Manual Pattern White P0 S85 3");
    fixture(3).set("effect", 240, false);
    fixture(3).set("color", 220, false);
    EXPECT_EQ(cues().generate_auto_cue_name(fixture(3)), "F4 Random Effect Analog Mix P0 S85");
}

TEST_F(CueLibraryTest, StoringReplacesInPlaceAndAppendsNewNames) {
    fill();
    // Storing accepts a record of a different kind under an existing name, and B keeps its place
    // between A and C.
    cues().store_cue("B", "replaced");
    cues().store_cue("E", Json::object());
    EXPECT_EQ(cues().cue_names(), Names({"A", "B", "C", "E"}));
    EXPECT_EQ(*cues().find_cue("B"), "replaced");
    EXPECT_EQ(cues().find_cue("Zed"), std::nullopt);
}

// What a tile shows is kept with each record and follows every change of the library,
// so the grids never read the records themselves.
TEST_F(CueLibraryTest, WhatATileShowsFollowsEveryChange) {
    fill();
    const auto color_of = [&](const std::string& name) -> std::string {
        const CueTileFacts* facts = cues().tile_facts(name);
        return facts ? facts->color : "none";
    };
    // -1 stands for a name without facts, as "none" does for the colour above.
    const auto graphic_of = [&](const std::string& name) {
        const CueTileFacts* facts = cues().tile_facts(name);
        return facts ? facts->preview.graphic : -1;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string name;
        Json record;  // null: the name has no cue
    };
    // The rows share one library and must run in this order: A is renamed in the fourth, looked up
    // under its old name in the fifth, and deleted under its new name in the sixth.
    const Case cases[] = {
        {"stored",
         [&] {
             cues().store_cue("T", Json{{"color", "Blue"}, {"graphic", 7}});
         },
         "T", Json{{"color", "Blue"}, {"graphic", 7}}},
        {"replaced",
         [&] {
             cues().store_cue("T", Json{{"color", "Red"}, {"graphic", 9}});
         },
         "T", Json{{"color", "Red"}, {"graphic", 9}}},
        {"not an object", [&] { cues().store_cue("T", "text"); }, "T", Json("text")},
        {"renamed", [&] { cues().rename_cue("A", "Renamed"); }, "Renamed", Json{{"name", "Renamed"}}},
        {"gone after a rename", [] {}, "A", Json()},
        {"deleted", [&] { cues().delete_cues({"Renamed"}); }, "Renamed", Json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        if (c.record.is_null()) {
            EXPECT_EQ(cues().tile_facts(c.name), nullptr);
            continue;
        }
        // The expected values are computed from the record itself, which ties the kept facts to
        // the tile functions and not to fixed colours.
        EXPECT_EQ(color_of(c.name), cue_color(c.record));
        EXPECT_EQ(graphic_of(c.name), cue_preview_spec(c.record).graphic);
    }
}

// A full-state cue whose snapshots carry the given indices, each with x_pos = 10 + its
// position in the array.
Json cue_with(const std::vector<Json>& indices) {
    Json snapshots = Json::array();
    for (std::size_t i = 0; i < indices.size(); ++i) {
        snapshots.push_back(Json{{"index", indices[i]}, {"values", {{"x_pos", 10 + static_cast<int>(i)}}}});
    }
    return Json{{"capture", "full_state"}, {"fixture_snapshots", snapshots}};
}

TEST_F(CueLibraryTest, CloneAppendsOrReplacesEveryElementOfTheDestination) {
    struct Case {
        Json cue;
        int changed;
        Json want_snapshots;
    };
    const auto x = [](Json index, int value) { return Json{{"index", index}, {"values", {{"x_pos", value}}}}; };
    // The x_pos values tell which element was copied. In the second row cue_with({2, 0, 2}) yields
    // 10, 11 and 12; the source 0 holds 11, so both elements for 2 end at 11. An index of "0" or
    // 1.0 is not an integer and is never taken as a source. A null in the last column means that
    // the record has to stay exactly as stored.
    const std::vector<Case> cases = {
        // source 0 twice (the last counts), no destination 2: appended, the source stays
        {cue_with({0, 1, 0}), 1, Json{x(0, 10), x(1, 11), x(0, 12), x(2, 12)}},
        // destination twice: both become the copy
        {cue_with({2, 0, 2}), 1, Json{x(2, 11), x(0, 11), x(2, 11)}},
        // no integer source: left alone
        {cue_with({"0", 1.0, 2}), 0, Json{x("0", 10), x(1.0, 11), x(2, 12)}},
        // already equal: nothing changes
        {Json{{"fixture_snapshots", {x(0, 5), x(2, 5)}}}, 0, Json{x(0, 5), x(2, 5)}},
        {Json{{"name", "form"}, {"master", 10}}, 0, nullptr},
        {Json("not an object"), 0, nullptr},
    };
    for (const Case& c : cases) {
        app = make_app();
        cues().store_cue("Cue", c.cue);
        int announced = 0;
        // Connected after the store above, so that only the cloning is counted.
        cues().library_changed.connect([&] { ++announced; });
        EXPECT_EQ(cues().clone_fixture_cue_data(0, 2), c.changed) << c.cue.dump();
        EXPECT_EQ(announced, c.changed > 0 ? 1 : 0);
        const Json stored = *cues().find_cue("Cue");
        if (c.want_snapshots.is_null()) {
            EXPECT_EQ(stored, c.cue);
        } else {
            // Comparing the text also pins the order of the members and the written form of
            // numbers, so 1.0 cannot pass for 1.
            EXPECT_EQ(stored["fixture_snapshots"].dump(), c.want_snapshots.dump());
        }
    }
    // A fixture cannot be cloned onto itself, and both indices must lie in 0 to 3. Otherwise the
    // answer is 0.
    EXPECT_EQ(cues().clone_fixture_cue_data(1, 1), 0);
    EXPECT_EQ(cues().clone_fixture_cue_data(-1, 2), 0);
    EXPECT_EQ(cues().clone_fixture_cue_data(0, 4), 0);
}

TEST_F(CueLibraryTest, LinkingClonesCueDataOnlyWhenSwitchedOn) {
    struct Case {
        bool clone;
        std::string status;
    };
    for (const Case& c : {Case{false, "Fixture 2 linked from Fixture 1."},
                          Case{true, "Fixture 2 linked from Fixture 1. Cloned 1 cue entries."}}) {
        app = make_app();
        cues().clone_copy_cue_data.set(c.clone);
        cues().store_cue("Cue", cue_with({0}));
        // The first argument counts fixtures from 0 and the text names the source from 1, so this
        // links Fixture 2 to Fixture 1. The cue has a snapshot for the source only; with cloning
        // on, a second one is added.
        app->links.apply_link(1, "Fixture 1");
        EXPECT_EQ(app->status.get(), c.status);
        EXPECT_EQ((*cues().find_cue("Cue"))["fixture_snapshots"].size(), c.clone ? 2u : 1u);
    }
}

TEST_F(CueLibraryTest, OnePropagationSavesOnceAndNotAtAllWhenNothingChanged) {
    cues().clone_copy_cue_data.set(true);
    // Two cues and three followers make the six clones reported below. In Two the snapshot of
    // fixture 3 starts with x_pos 11 and the source's has 10, so it counts as a change too.
    cues().store_cue("One", cue_with({0}));
    cues().store_cue("Two", cue_with({0, 3}));
    for (int follower : {1, 2, 3}) {
        fixture(follower).link_source.set(0);
        fixture(follower).link_enabled.set(true);
    }
    const std::string file = cues().library_file();
    ASSERT_FALSE(file.empty());
    int announced = 0;
    // Connected after the links are set up, so the count covers only the writes below.
    cues().library_changed.connect([&] { ++announced; });

    // Two channels change and three followers are updated, but the library is announced once.
    fixture(0).apply(Json{{"color", 12}, {"size", 40}}, {.send = false});  // a bulk write
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(app->status.get(), "Link propagation updated cues: cloned 6 cue entries.");
    const auto saved = read_text_file(file);
    ASSERT_TRUE(saved);
    // The file already matches the records when the write returns, with no timer to wait for.
    EXPECT_EQ(*saved, dump_json(cues().records()));

    app->status.set("");
    // The fixtures change again, but cloning copies cue data and not live values, so it finds
    // nothing to do.
    fixture(0).apply(Json{{"color", 22}}, {.send = false});  // the cues already match
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(app->status.get(), "");
}

}  // namespace
}  // namespace orvane
