/*
 * Exercises how MIDI profiles are named, saved, loaded, listed, created and deleted, with real
 * files in the app's MIDI folder. A test usually puts files there or fills the tables in memory,
 * makes one call on the MIDI control, then compares the tables, the bytes on disk, the status line
 * and the boxes recorded in `dialogs.shown`. Replies to boxes are set in `dialogs.answers` before
 * the call that asks for them. The current profile name decides which file a plain save or load
 * uses, so tests set it before saving.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "midi/midi_config_file.h"
#include "persistence/data_folders.h"
#include "persistence/failing_folders.h"
#include "persistence/json_io.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::AppTest;

// Reads the raw bytes without parsing, so an "unchanged" check also catches a file rewritten with
// the same meaning. A file that cannot be opened reads as an empty string.
std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary: it replaces any old content and is flushed and closed at the end of
// the statement, so the next line already sees the complete file. It does not create folders; the
// parent must exist.
void write_bytes(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class MidiProfiles : public AppTest {
protected:
    MidiControl& midi() { return app->midi; }
    fs::path folder() { return midi_dir(); }
    // Builds the path through the same naming function the app uses, so tests that need a file
    // name the app would not produce write to `folder() / "..."` instead.
    fs::path file(const std::string& name) { return folder() / midi_config_file_for_name(name); }
    // Three mappings and their records, so a change of any table shows.
    void learn_some() {
        // Assignment replaces each table as a whole, so calling this again resets to the same
        // state: two mappings, one knob record and one button record. The later size checks of 2
        // and 1 rest on that.
        midi().midi_mappings = {{"control_change:0:7", "grand:master"}, {"note_on:0:32", "action:panic"}};
        midi().midi_mapping_settings = {{"control_change:0:7", {{"target", "grand:master"}, {"knob_scale", 2.0}}}};
        midi().midi_button_settings = {{"note_on:0:32", {{"active", 5}, {"inactive", 0}, {"toggle_mode", "Off"}}}};
    }
};

TEST(MidiProfileFileName, TableOfNames) {
    // Each of the 300 characters takes two bytes in UTF-8, so the name is 600 bytes long and a cut
    // at an arbitrary byte could split one.
    const std::string long_umlauts = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "ä";
        return s;
    }();
    // Replacement is one for one and runs are not merged: the space and the `#` before the 2 give
    // two underscores, and the six characters of `../../` give six. Letters outside ASCII stay. A
    // name of blanks only counts as "default".
    struct Case {
        std::string name, file;
    } cases[] = {
        {"  ", "midi_config_default.json"},
        {"Club Rig #2", "midi_config_Club_Rig__2.json"},
        {"Bühne/Links", "midi_config_Bühne_Links.json"},
        {"../../etc/passwd", "midi_config_______etc_passwd.json"},
        {"a\nb", "midi_config_a_b.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(midi_config_file_for_name(c.name), c.file) << c.name;
    const std::string cut = midi_config_file_for_name(long_umlauts);
    // The prefix takes 12 bytes and `.json` 5, which leaves 183 for the name. Whole two-byte
    // characters fill 182 of them, so 91 characters and 199 bytes in all is the one length that
    // meets both bounds.
    EXPECT_LE(cut.size(), 200u);
    EXPECT_GE(cut.size(), 198u);
    EXPECT_TRUE(cut.ends_with("ä.json")) << "cut inside a character";
    // Names that differ only past the cut share a file; the profile then is the same one.
    EXPECT_EQ(midi_config_file_for_name(long_umlauts + "x"), cut);
}

TEST_F(MidiProfiles, SaveWritesTheTableInOrderAndLoadRestoresIt) {
    learn_some();
    midi().led_colors["Armed"] = 9;
    midi().midi_config_name.set("Club");
    ASSERT_TRUE(midi().save_midi_config());
    const auto written = read_json_file(file("Club").string());
    ASSERT_TRUE(written);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written->items()) keys.push_back(key);
    // Compared as a list, so the order counts as well as the set. Alphabetical order would put
    // `apc40_alternate_mode` first instead of last.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"name", "mappings", "mapping_settings", "apc_button_settings", "apc_led_colors",
                                        "midi_input_name", "midi_output_name", "apc40_alternate_mode"}));
    std::vector<std::string> roles;
    for (const auto& [role, value] : (*written)["apc_led_colors"].items()) roles.push_back(role);
    EXPECT_EQ(roles.front(), "Off");
    EXPECT_EQ(roles.back(), "Color Button");
    EXPECT_EQ(app->status.get(), "Saved MIDI config: midi_config_Club.json");

    // Empties the tables and, on the next line, gives the colour another value, so what is checked
    // after the load can only have come from the file. The profile name survives the clearing,
    // which is why the load finds Club again.
    midi().clear_midi_profile_data();
    midi().led_colors["Armed"] = 1;
    ASSERT_TRUE(midi().load_midi_config(false, true));
    EXPECT_EQ(midi().midi_mappings.size(), 2u);
    EXPECT_EQ(midi().midi_mapping_settings["control_change:0:7"]["knob_scale"], 2.0);
    EXPECT_EQ(midi().led_colors["Armed"], 9);
    EXPECT_EQ(app->status.get(), "Loaded MIDI config: midi_config_Club.json");
}

TEST_F(MidiProfiles, LoadRepairsRecordsAndClampsValues) {
    // Each entry breaks one rule beside entries that are sound, to show that repair works record
    // by record: a bad one is dropped, clamped or given a default and its neighbours still load.
    write_bytes(file("default"), R"({"name": "x",
      "mappings": {"control_change:0:1": "grand:master", "control_change:0:2": 5, "note_on:0:3": "cue:A"},
      "mapping_settings": {"control_change:0:1": {"knob_scale": 0.01}, "control_change:0:9": {"knob_scale": "abc"}, "bad": 7},
      "apc_button_settings": {"note_on:0:3": {"toggle": true, "active": 300, "inactive": -1}, "bad": "x"},
      "apc_led_colors": {"Armed": 300, "Error": -4, "Nobody": 9, "Blackout": "abc"},
      "midi_input_name": 12, "apc40_alternate_mode": false})");
    midi().midi_input_name.set("Keep In");
    ASSERT_TRUE(midi().load_midi_config(false, true));
    // The target 5 is not a string, so that one mapping is dropped and the two around it stay.
    EXPECT_EQ(midi().midi_mappings, (Json{{"control_change:0:1", "grand:master"}, {"note_on:0:3", "cue:A"}}));
    const Json& settings = midi().midi_mapping_settings;
    // "bad" is dropped because 7 is not a record. The record for `control_change:0:9` stays
    // although no mapping has that key.
    EXPECT_EQ(settings.size(), 2u);
    // 0.01 is raised to the lower limit of 0.1, while "abc" on the next line is no number and
    // becomes the neutral 1.0.
    EXPECT_DOUBLE_EQ(settings["control_change:0:1"]["knob_scale"].get<double>(), 0.1);
    EXPECT_DOUBLE_EQ(settings["control_change:0:9"]["knob_scale"].get<double>(), 1.0);
    const Json& button = midi().midi_button_settings["note_on:0:3"];
    EXPECT_EQ(midi().midi_button_settings.size(), 1u);
    // The record has only `toggle: true` and no `toggle_mode`, so the mode is filled in from the
    // flag.
    EXPECT_EQ(button["toggle_mode"], "Latched Toggle");
    EXPECT_EQ(button["toggle"], true);
    // Button values are clamped to 0 to 127: 300 becomes 127 and -1 becomes 0. The LED colours
    // below follow the same range.
    EXPECT_EQ(button["active"], 127);
    EXPECT_EQ(button["inactive"], 0);
    EXPECT_EQ(midi().led_colors["Armed"], 127);
    EXPECT_EQ(midi().led_colors["Error"], 0);
    EXPECT_EQ(midi().led_colors["Blackout"], 3) << "a colour that is no number keeps its value";
    EXPECT_EQ(midi().midi_input_name.get(), "Keep In") << "a member of the wrong type counts as absent";
    EXPECT_FALSE(midi().apc40_alternate_mode.get());
    EXPECT_EQ(midi().midi_config_name.get(), "default") << "the current profile's own path keeps the name";
}

TEST_F(MidiProfiles, WrongTypesAndABomLoadAsAbsent) {
    // Filled first so that the empty tables below prove a replacement: a table that is absent from
    // the file clears the one in memory and does not leave old records behind.
    learn_some();
    // A byte-order mark is read past; tables of the wrong type count as absent (empty).
    write_bytes(file("default"),
                "\xEF\xBB\xBF"
                R"({"mappings": [["control_change:0:1", "grand:master"]],
                                                     "apc_led_colors": [1, 2], "name": 7})");
    ASSERT_TRUE(midi().load_midi_config(false, true));
    EXPECT_TRUE(midi().midi_mappings.empty());
    EXPECT_TRUE(midi().midi_button_settings.empty());
    EXPECT_EQ(midi().led_colors["Armed"], 5);
    EXPECT_EQ(midi().midi_config_name.get(), "default");
}

TEST_F(MidiProfiles, HostileFilesAreRefusedWithNothingChanged) {
    const fs::path path = file("default");
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    std::string many = R"({"mappings": {)";
    // The keys run from k0 to k4096 and are all different, so no duplicates can shrink the table
    // below 4,097 entries.
    for (int i = 0; i < 4097; ++i)
        many += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\": \"grand:master\"";
    many += "}}";
    struct Case {
        const char* what;
        // The files are made by closures, not up front, because all cases share one path and each
        // must exist only during its own pass.
        std::function<void()> make;
    } cases[] = {
        {"top level an array", [&] { write_bytes(path, "[1, 2]"); }},
        {"not JSON", [&] { write_bytes(path, "{\"mappings\": "); }},
        {"nesting 600 deep", [&] { write_bytes(path, deep); }},
        {"a scale beyond any real",
         [&] { write_bytes(path, R"({"mapping_settings": {"k": {"knob_scale": 1e999}}})"); }},
        {"4,097 mappings", [&] { write_bytes(path, many); }},
        {"50 MB",
         [&] {
             write_bytes(path, "{}");
             // Extends the two-byte file to 52,428,800 bytes by setting its length; the added part
             // reads as zeros, so the test need not write 50 MB itself.
             fs::resize_file(path, 50u << 20);
         }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Must come before `make`: `mkfifo` and `create_symlink` both fail on a path that exists.
        // Removing a link deletes the link and not its target, and the error code absorbs the
        // first pass, where there may be no file.
        fs::remove(path, ec);
        c.make();
        learn_some();
        // A copy, not a reference, so that it cannot change along with the table it is compared
        // to.
        const Json before = midi().midi_mappings;
        // Cleared for each case, so the count of one below means exactly one box per refused file.
        dialogs.shown.clear();
        EXPECT_FALSE(midi().load_midi_config(false, true));
        EXPECT_EQ(midi().midi_mappings, before);
        EXPECT_EQ(midi().midi_button_settings.size(), 1u);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "MIDI Config Load");
    }
}

TEST_F(MidiProfiles, AUnreadableProfileAtStartIsKeptAsideAndTheMainConfigIsNotWritten) {
    const std::string original = "{\"mappings\": {\"control_change:0:1\": ";
    write_bytes(file("default"), original);
    // The first backup name is already taken, so the new copy has to go to `.bad2` and leave the
    // earlier one as it was.
    write_bytes(file("default").string() + ".bad", "earlier copy");
    const fs::path main_config = working_main_config_path();
    std::error_code ec;
    // Removed beforehand, so that finding the file at the end could only mean the failed load had
    // written it.
    fs::remove(main_config, ec);
    // In this start-up form a failure opens no box; the status line names the copy instead.
    EXPECT_FALSE(midi().load_midi_config(true, false, std::nullopt, false));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(bytes_of(file("default").string() + ".bad"), "earlier copy");
    EXPECT_EQ(bytes_of(file("default").string() + ".bad2"), original);
    EXPECT_NE(app->status.get().find("midi_config_default.json.bad2"), std::string::npos) << app->status.get();
    EXPECT_FALSE(fs::exists(main_config));
}

TEST_F(MidiProfiles, ListingPrefersTheFirstFileOfNamesEqualButForCase) {
    write_bytes(folder() / "midi_config_Club.json", "{}");
    write_bytes(folder() / "midi_config_club.json", "{}");
    write_bytes(folder() / "midi_config_a b.json", "{}");
    write_bytes(folder() / "midi_config_.json", "{}");
    write_bytes(folder() / "other.json", "{}");
    // "Club" wins over "club" because upper case sorts first in byte order. The list itself
    // ignores case, since byte order would put "Club" ahead of "a b". A file with nothing after
    // the prefix, or without the prefix, is left out.
    EXPECT_EQ(midi().available_midi_profiles(), (std::vector<std::string>{"a b", "Club"}));
}

TEST_F(MidiProfiles, SaveAsNamesTheProfileAndLaterSavesGoToTheDataFolder) {
    // The prefix is in capitals and is still stripped, so the profile is called "Festival" and not
    // after the whole file name.
    const fs::path elsewhere = home / "show" / "MIDI_CONFIG_Festival.json";
    fs::create_directories(elsewhere.parent_path());
    dialogs.answers = {elsewhere.string()};
    ASSERT_TRUE(midi().save_midi_config_as());
    EXPECT_EQ(midi().midi_config_name.get(), "Festival");
    EXPECT_TRUE(fs::exists(elsewhere));
    // A plain save builds its path from the profile name and the data folder, so it does not
    // return to the folder chosen in the box.
    ASSERT_TRUE(midi().save_midi_config());
    EXPECT_TRUE(fs::exists(file("Festival")));
}

TEST_F(MidiProfiles, NewProfileOnAnExistingFileAsksFirst) {
    learn_some();
    midi().midi_config_name.set("Club");
    ASSERT_TRUE(midi().save_midi_config());
    const std::string saved = bytes_of(file("Club"));
    // Answers are used up in order: first the profile name, then the question about the existing
    // file. A "no" must leave both the file and the tables in memory alone.
    dialogs.answers = {"Club", "no"};
    EXPECT_FALSE(midi().new_midi_config_profile());
    EXPECT_EQ(bytes_of(file("Club")), saved);
    EXPECT_EQ(midi().midi_mappings.size(), 2u);
    // One answer is enough here, because a blank name is refused before there is anything to
    // overwrite.
    dialogs.answers = {"  "};
    EXPECT_FALSE(midi().new_midi_config_profile());
    EXPECT_EQ(dialogs.shown.back().text, "Enter a profile name.");
    dialogs.answers = {"Club", "yes"};
    EXPECT_TRUE(midi().new_midi_config_profile());
    EXPECT_TRUE(midi().midi_mappings.empty());
    EXPECT_EQ(app->status.get(), "Created MIDI profile: midi_config_Club.json");
}

TEST_F(MidiProfiles, DeletingLoadsTheNextExistingFileOrFallsBackToDefault) {
    // The naming function would turn "a b" into `midi_config_a_b.json`. The file here has a real
    // space, so loading it after the deletion shows that the listed file itself is opened and not
    // a path rebuilt from the name.
    write_bytes(folder() / "midi_config_a b.json", R"({"name": "a b", "mappings": {"note_on:0:1": "action:panic"}})");
    midi().midi_config_name.set("Club");
    ASSERT_TRUE(midi().save_midi_config());
    dialogs.answers = {"yes"};
    ASSERT_TRUE(midi().delete_current_midi_profile());
    EXPECT_FALSE(fs::exists(file("Club")));
    EXPECT_EQ(midi().midi_config_name.get(), "a b");
    EXPECT_EQ(midi().midi_mappings.size(), 1u);
    EXPECT_EQ(app->status.get(), "Deleted midi_config_Club.json. Loaded midi_config_a b.json.");

    fs::remove(folder() / "midi_config_a b.json");
    midi().midi_config_name.set("Last");
    ASSERT_TRUE(midi().save_midi_config());
    dialogs.answers = {"yes"};
    ASSERT_TRUE(midi().delete_current_midi_profile());
    EXPECT_EQ(midi().midi_config_name.get(), "default");
    EXPECT_TRUE(midi().midi_mappings.empty());
    // The fallback to "default" happens in memory only; no file appears until something is saved.
    EXPECT_FALSE(fs::exists(file("default")));
    EXPECT_EQ(app->status.get(), "Deleted midi_config_Last.json. No MIDI profiles remain.");
}

TEST_F(MidiProfiles, DeletingTheSelectedMapping) {
    learn_some();
    EXPECT_FALSE(midi().delete_selected_midi_mapping());
    EXPECT_EQ(dialogs.shown.back().text, "Select a mapping row first.");
    // Selection, active key and the key shown in the form are set together, as the deletion has to
    // act on the first and reset the other two.
    midi().midi_selected_key = midi().midi_active_key = "note_on:0:32";
    midi().map_key.set("note_on:0:32");
    dialogs.answers = {"yes"};
    ASSERT_TRUE(midi().delete_selected_midi_mapping());
    EXPECT_EQ(dialogs.shown.back().text, "Delete selected mapping?\n\nnote_on:0:32 -> action:panic");
    EXPECT_FALSE(midi().midi_mappings.contains("note_on:0:32"));
    EXPECT_FALSE(midi().midi_button_settings.contains("note_on:0:32"));
    EXPECT_EQ(midi().map_key.get(), "None");
    EXPECT_TRUE(midi().midi_active_key.empty());
    EXPECT_EQ(app->status.get(), "Deleted mapping: note_on:0:32");
}

TEST_F(MidiProfiles, FailedWritesLeaveTheOldFileAndShowOneBox) {
    learn_some();
    ASSERT_TRUE(midi().save_midi_config());
    const std::string saved = bytes_of(file("default"));
    for (auto failure : {testing::FolderFailure::read_only, testing::FolderFailure::full}) {
        std::string why;
        // The lambda gives its verdict as an int, 0 for a pass. A result without a status means
        // the check did not run; `why` then holds the reason and the skip ends the whole test,
        // including any failure kind still to come.
        const auto status = testing::with_failing_folder(
            folder().string(), failure,
            [&] {
                // Makes the new content differ from the saved file by at least 4 KB, so a write
                // that got through, even in part, would show in the byte comparison.
                midi().midi_mappings["control_change:0:99"] = std::string(4096, 'x');
                dialogs.shown.clear();
                const bool saved_now = midi().save_midi_config();
                return !saved_now && dialogs.shown.size() == 1 && dialogs.shown[0].title == "MIDI Config Save" ? 0 : 1;
            },
            &why);
        if (!status) GTEST_SKIP() << why;
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(bytes_of(file("default")), saved);
    }
}

TEST_F(MidiProfiles, AMainConfigNamingAnotherProfileLoadsIt) {
    write_bytes(file("B"), R"({"name": "B", "mappings": {"note_on:0:5": "action:panic"}})");
    learn_some();
    midi().load_midi_config(true, false, std::nullopt, false);  // start-up: no file yet
    // Filled again after the start-up load, so that the single mapping of B has to displace two
    // known ones.
    learn_some();
    EXPECT_EQ(app->apply_main_config(Json{{"midi_config_name", "B"}}), "");
    EXPECT_EQ(midi().midi_config_file.get(), "midi_config_B.json");
    EXPECT_EQ(midi().midi_mappings, (Json{{"note_on:0:5", "action:panic"}}));
    // A profile without a file keeps the tables in force.
    EXPECT_EQ(app->apply_main_config(Json{{"midi_config_name", "Nowhere"}}), "");
    EXPECT_EQ(midi().midi_mappings, (Json{{"note_on:0:5", "action:panic"}}));
}

}  // namespace
}  // namespace orvane
