/*
 * Follows the cue library's file through its life: creation at first start, loading, automatic and
 * explicit saves, refusal of bad content, failed writes, and the hold placed on a file that cannot
 * be read. Two paths matter throughout: session_cues_file_path is the setting, and library_file()
 * is where automatic saves go, and the two can differ. Calls to store_cue serve as the trigger for
 * an automatic save, after which the cases compare raw bytes on disk. A restart is played by
 * replacing app with a new one over the same home folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cues/cue_library.h"
#include "persistence/data_folders.h"
#include "persistence/failing_folders.h"
#include "persistence/file_scope.h"
#include "persistence/json_io.h"
#include "support/app_fixture.h"
#include "support/unprivileged.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class CueFileTest : public testing::AppTest {
protected:
    CueLibrary& cues() { return app->cues; }

    // Takes a name below the home folder and creates the folders leading to it. Binary mode keeps
    // the bytes as given, which the exact comparisons rely on.
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = home / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string bytes_of(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string default_path() { return (fs::path(configs_dir()) / SESSION_CUES_FILE_NAME).string(); }
};

TEST_F(CueFileTest, FirstStartCreatesAnEmptyFileAndRemembersItsPath) {
    app->start();
    // The freshly created file ends in a newline, whereas a saved library does not, as the last
    // line of this case shows. The bytes therefore tell which of the two wrote the file.
    EXPECT_EQ(bytes_of(default_path()), "{}\n");
    EXPECT_EQ(cues().session_cues_file_path.get(), default_path());
    EXPECT_EQ(cues().library_file(), default_path());
    EXPECT_EQ(cues().size(), 0u);
    cues().store_cue("A", Json::object());
    EXPECT_EQ(bytes_of(default_path()), "{\n  \"A\": {}\n}");
}

TEST_F(CueFileTest, QuotedAndHomeRelativeSettingsResolve) {
    // Outer blanks, quotes and the leading tilde all have to go before this is a usable path.
    cues().session_cues_file_path.set("  \"~/shows/a.json\" ");
    fs::create_directories(home / "shows");
    // Asking for the path does more than read it: the resolved form is stored back into the
    // setting and a missing file is created, as the next two checks show.
    EXPECT_EQ(cues().session_cues_path(), (home / "shows" / "a.json").string());
    EXPECT_EQ(cues().session_cues_file_path.get(), (home / "shows" / "a.json").string());
    EXPECT_EQ(bytes_of((home / "shows" / "a.json").string()), "{}\n");
}

TEST_F(CueFileTest, RefusedFilesChangeNeitherLibraryNorPathNorFile) {
    app->start();
    cues().store_cue("Keep", Json::object());
    const std::string own = cues().library_file();
    struct Case {
        std::string bytes, box;
    };
    // The first four parse as JSON but are not objects, so they share one message. The last is cut
    // short and fails in the parser; its box is searched for a fragment because the rest is the
    // parser's own wording.
    for (const Case& c : std::initializer_list<Case>{{"[]", "Cue file must contain a JSON object."},
                                                     {"\"text\"", "Cue file must contain a JSON object."},
                                                     {"5", "Cue file must contain a JSON object."},
                                                     {"null", "Cue file must contain a JSON object."},
                                                     {"{\"a\": ", "Invalid JSON"}}) {
        dialogs.shown.clear();
        const std::string refused = write("refused.json", c.bytes);
        dialogs.answers = {refused};
        cues().load_session_cues_from_file();
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].kind, "error");
        EXPECT_EQ(dialogs.shown[1].title, "Load Session Cues");
        EXPECT_NE(dialogs.shown[1].text.find(c.box), std::string::npos) << dialogs.shown[1].text;
        EXPECT_EQ(cues().cue_names(), std::vector<std::string>{"Keep"});
        EXPECT_EQ(cues().session_cues_file_path.get(), own);
        // The next automatic save goes to the library's own file, not the refused one.
        cues().store_cue("Keep", Json{{"n", 1}});
        EXPECT_EQ(bytes_of(refused), c.bytes);
        EXPECT_EQ(bytes_of(own), "{\n  \"Keep\": {\n    \"n\": 1\n  }\n}");
    }
    dialogs.shown.clear();
    // The path is handed in directly, so no file question comes first and the error box is the
    // only entry.
    EXPECT_FALSE(cues().load_session_cues(false, (home / "missing.json").string()));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Cue file not found: missing.json");
    EXPECT_EQ(cues().session_cues_file_path.get(), own);

    dialogs.shown.clear();
    // The parent of this path is a regular file, so no folder can be made there and the save must
    // fail.
    const std::string under_a_file = write("plain.txt", "x") + "/cues.json";
    EXPECT_FALSE(cues().save_session_cues(false, under_a_file));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Save Session Cues");
    // A failed save moves neither path, so later automatic saves still go to the library's own
    // file.
    EXPECT_EQ(cues().session_cues_file_path.get(), own);
    EXPECT_EQ(cues().library_file(), own);
}

TEST_F(CueFileTest, SaveAndLoadGiveTheSameBytes) {
    // Unknown members, member order, reals, a record that is not an object and a name
    // outside the Basic Multilingual Plane, as the writer lays them out.
    const std::string text =
        "{\n"
        "  \"Z first\": {\n"
        "    \"zeta\": [\n"
        "      1,\n"
        "      2.5,\n"
        "      120.0,\n"
        "      null\n"
        "    ],\n"
        "    \"name\": \"Z first\",\n"
        "    \"alpha\": {}\n"
        "  },\n"
        "  \"Caf\\u00e9 \\ud83d\\ude00\": [],\n"
        "  \"A last\": \"text\"\n"
        "}";
    // The text is already in the writer's layout, so any loss in reading or writing shows as a
    // byte difference. For example, 120.0 must not come back as 120, and the members must not be
    // sorted.
    const std::string path = write("round.json", text);
    ASSERT_TRUE(cues().load_session_cues(true, path));
    // The escaped surrogate pair is one character and becomes four UTF-8 bytes in memory. The
    // writer has to turn it back into the same two escapes.
    EXPECT_EQ(cues().cue_names(), (std::vector<std::string>{"Z first", "Caf\xc3\xa9 \xf0\x9f\x98\x80", "A last"}));
    EXPECT_EQ(cues().session_cues_file_path.get(), path);
    // No path is given, so the save goes to the file just loaded.
    ASSERT_TRUE(cues().save_session_cues(false));
    EXPECT_EQ(bytes_of(path), text);
    EXPECT_EQ(app->status.get(), "Session cues saved: round.json");
}

TEST_F(CueFileTest, LoadingReplacesTheWholeLibraryAndClearsTheSelection) {
    cues().store_cue("Old", Json::object());
    // The selected cue is absent from the new file, so the selection must be cleared or it would
    // name a cue that is gone.
    cues().selected_cue_name.set("Old");
    const std::string path = write("other.json", "{\"New\": {}}");
    dialogs.answers = {path};
    cues().load_session_cues_from_file();
    EXPECT_EQ(cues().cue_names(), std::vector<std::string>{"New"});
    EXPECT_TRUE(cues().has_cue("New"));
    EXPECT_FALSE(cues().has_cue("Old"));
    EXPECT_EQ(cues().selected_cue_name.get(), "");
    EXPECT_EQ(cues().session_cues_file_path.get(), path);
    EXPECT_EQ(app->status.get(), "Session cues loaded: other.json");
    // The main configuration remembers the file chosen.
    const auto config =
        read_json_file(app->persistence.current_main_config_path.empty() ? working_main_config_path()
                                                                         : app->persistence.current_main_config_path);
    ASSERT_TRUE(config);
    EXPECT_EQ((*config)["session_cues_file_path"], path);
}

TEST_F(CueFileTest, FailedWritesLeaveTheOldFileIntact) {
    app->start();
    cues().store_cue("Old", Json::object());
    const std::string path = cues().library_file();
    const std::string before = bytes_of(path);
    const std::string folder = fs::path(path).parent_path().string();
    // A save that must fail, and the old bytes still in place afterwards.
    const auto failed_save_keeps_file = [&] {
        // The long text makes the new content larger than the old, so the write needs more room.
        // Results come back as numbers because the helper hands on a status: 0 is right, 1 means
        // the save succeeded, and 2 means the old bytes changed.
        cues().store_cue("New", Json{{"big", std::string(100, 'x')}});
        if (cues().save_session_cues(true)) return 1;
        return bytes_of(path) == before ? 0 : 2;
    };
    for (const auto failure : {testing::FolderFailure::read_only, testing::FolderFailure::full}) {
        std::string why;
        const auto status = testing::with_failing_folder(folder, failure, failed_save_keeps_file, &why);
        // No status means the failing folder could not be set up on this machine, which is not a
        // fault of the library. The skip leaves the whole case, so the read-only file below is not
        // tried either.
        if (!status) GTEST_SKIP() << why;
        EXPECT_EQ(*status, 0) << static_cast<int>(failure);
    }
    // A read-only file: permissions mean nothing to root, so an ordinary user tries.
    const std::string own = (fs::temp_directory_path() / fs::path(home).filename()).string() + "_ro";
    // This folder lies outside the test's home, so it is removed by hand below, before the skip,
    // to be gone on that path too.
    fs::create_directories(own);
    std::string why;
    const auto status = testing::as_unprivileged(
        own,
        [&] {
            const std::string file = own + "/cues.json";
            // The file is first saved normally and then made read-only. Code 3 reports that this
            // preparation failed, apart from the results 1 and 2 of the save under test.
            if (!cues().save_session_cues(true, file) || ::chmod(file.c_str(), 0444) != 0) return 3;
            const std::string kept = bytes_of(file);
            cues().store_cue("Newer", Json::object());
            if (cues().save_session_cues(true)) return 1;
            return bytes_of(file) == kept ? 0 : 2;
        },
        &why);
    fs::remove_all(own);
    if (!status) GTEST_SKIP() << why;
    EXPECT_EQ(*status, 0);
    // None of the attempts, in this folder or the other, may have touched the library's first
    // file.
    EXPECT_EQ(bytes_of(path), before);
}

TEST_F(CueFileTest, AnUnreadableFileAtStartIsCopiedAsideAndHeldUntilTheOperatorChooses) {
    const std::string path = default_path();
    const std::string corrupt = "{\"Show\": {\"name\": \"Show\"";  // cut short
    // The helper takes names below home, so the absolute path is turned into a relative one.
    write(fs::relative(path, home).string(), corrupt);
    // The first name for a kept copy is already taken, so the new copy has to go to
    // ".unreadable.2" and leave this one as it is.
    write(fs::relative(path + ".unreadable", home).string(), "earlier copy");
    app->start();
    EXPECT_EQ(cues().size(), 0u);
    EXPECT_EQ(app->status.get(),
              "Cue file v7_session_cues.json could not be read; its content is kept in "
              "v7_session_cues.json.unreadable.2. Nothing is written to it until you choose.");
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, "Cue File Unreadable");                   // closed: nothing chosen
    // A change made while the file is held stays in memory; storing it must not end the hold.
    cues().store_cue("Added", cues().cue_from_current_state("Added", fixture(0)));  // Add Current
    EXPECT_EQ(bytes_of(path + ".unreadable.2"), corrupt);
    EXPECT_EQ(bytes_of(path + ".unreadable"), "earlier copy");
    // Neither the change nor the close writes over what could not be read.
    EXPECT_EQ(bytes_of(path), corrupt);
    // The held change is still marked as unsaved, not dropped without a trace.
    EXPECT_TRUE(app->persistence.saves.unsaved(SavedFile::cues));
    app->close();
    EXPECT_EQ(bytes_of(path), corrupt);
    // The next start asks again and keeps no second copy of the same bytes.
    app = make_app();
    dialogs.shown.clear();
    app->start();
    EXPECT_EQ(dialogs.shown.back().title, "Cue File Unreadable");
    // The copy numbered 2 already holds these bytes, so a third would only repeat it at each
    // start.
    EXPECT_FALSE(fs::exists(path + ".unreadable.3"));
    EXPECT_EQ(bytes_of(path), corrupt);
}

TEST_F(CueFileTest, EachChoiceForAnUnreadableFileGivesTheLibraryItsFileBack) {
    const std::string path = default_path();
    const std::string corrupt = "{\"Show\": {}";
    struct Case {
        const char* answer;
        std::string kept_copy_bytes;  // what the kept copy holds by then (mended by hand)
        std::vector<std::string> names;
    };
    // The first case edits the kept copy by hand, so the library must come from that copy and not
    // from the damaged file. The second leaves the copy alone and expects no cues.
    const Case cases[] = {
        {"Restore Kept Copy", "{\"Mended\": {}}", {"Mended"}},
        {"Start Empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Clears the data folder so that the second case does not find the files and kept copy of
        // the first.
        fs::remove_all(home / "Documents");
        write(fs::relative(path, home).string(), corrupt);
        app = make_app();
        app->start();
        // The start has asked by now, but no answer was queued, so the hold is still in place.
        ASSERT_EQ(cues().held_file(), path);
        if (!c.kept_copy_bytes.empty()) write(fs::relative(cues().kept_copy(), home).string(), c.kept_copy_bytes);
        dialogs.answers = {c.answer};
        cues().ask_about_held_file();
        // An empty held path means the hold is over, and the checks below need that before
        // anything can be written.
        EXPECT_EQ(cues().held_file(), "");
        EXPECT_EQ(cues().cue_names(), c.names);
        // The choice itself already leaves a readable file on disk that agrees with the library,
        // before any further change.
        EXPECT_EQ(read_json_file(path)->size(), c.names.size());
        cues().store_cue("After", Json::object());
        EXPECT_TRUE(read_json_file(path)->contains("After"));
    }
}

TEST_F(CueFileTest, ABrokenNameCostsOneCharacterNeverTheFileAndTwiceNamedCuesAreNamed) {
    const std::string path = write("shows/odd.json", R"({"Good": {}, "pad\ud800": {}, "Good": {"n": 2}})");
    ASSERT_TRUE(cues().load_session_cues(true, path));
    // The broken escape becomes U+FFFD, three bytes in UTF-8, and the rest of the name survives.
    // The repeated name gives one entry, which stays in its first position.
    EXPECT_EQ(cues().cue_names(), (std::vector<std::string>{"Good", "pad\xef\xbf\xbd"}));
    const std::string& status = app->status.get();
    EXPECT_NE(status.find("named twice, the later one kept: \"Good\""), std::string::npos) << status;
    EXPECT_NE(status.find("1 broken character escape"), std::string::npos) << status;
}

TEST_F(CueFileTest, ARememberedFileMissingAtStartIsNamedAndNotCreatedUnlessNewWorkIsSaved) {
    // Not even the folder exists, as with a drive that is not mounted.
    const std::string gone = (fs::path(configs_dir()) / "unmounted" / "show.json").string();
    // Written before the start, so that the application finds the remembered path in its
    // configuration.
    write("Documents/Orvane/config/v7_main_config.json", Json{{"session_cues_file_path", gone}}.dump());
    app->start();
    EXPECT_NE(app->status.get().find("was not found"), std::string::npos) << app->status.get();
    EXPECT_NE(app->status.get().find(gone), std::string::npos);
    app->close();
    // Starting and closing without a change leaves nothing behind. An empty file here could pass
    // for the operator's own once the drive is back.
    EXPECT_FALSE(fs::exists(fs::path(gone).parent_path()));
    // New work is saved where the operator's file was.
    app = make_app();
    app->start();
    // The first stored cue is what creates the folder and the file at the remembered place.
    cues().store_cue("New Work", Json::object());
    EXPECT_TRUE(read_json_file(gone)->contains("New Work"));
}

TEST_F(CueFileTest, AFileThatCannotBeCopiedAsideIsNeverOverwrittenByAnAutomaticSave) {
    const std::string path = default_path();
    fs::create_directories(path);  // a folder where the file should be: not readable as one
    app->start();
    EXPECT_NE(app->status.get().find("could not be read nor copied aside"), std::string::npos);
    cues().store_cue("Added", Json::object());
    // Still a folder: the automatic save neither replaced nor removed it.
    EXPECT_TRUE(fs::is_directory(path));
    // An explicit save elsewhere lifts the hold.
    const std::string elsewhere = (home / "elsewhere.json").string();
    ASSERT_TRUE(cues().save_session_cues(false, elsewhere));
    cues().store_cue("More", Json::object());
    EXPECT_TRUE(read_json_file(elsewhere)->contains("More"));
}

TEST_F(CueFileTest, AConfigurationNamingAnotherCueFileDoesNotGetItOverwritten) {
    app->start();
    cues().store_cue("Mine", Json::object());
    const std::string own = cues().library_file();
    const std::string theirs = write("theirs.json", "{\"Theirs\": {}}");
    note_operator_choice(theirs);  // outside the data folders: theirs, chosen on this computer
    const std::string config = write("config.json", Json{{"session_cues_file_path", theirs}}.dump());
    // Loading the configuration changes the setting but not the library in memory, which still
    // belongs to its own file. From here the two paths differ.
    ASSERT_TRUE(app->persistence.load_main_config(true, config));
    EXPECT_EQ(cues().session_cues_file_path.get(), theirs);
    // The automatic save follows library_file() and not the setting. Otherwise "Mine" and "Mine 2"
    // would be written over another show's cues.
    cues().store_cue("Mine 2", Json::object());
    EXPECT_EQ(bytes_of(theirs), "{\"Theirs\": {}}");
    EXPECT_TRUE(read_json_file(own)->contains("Mine 2"));
    // Started again with that configuration, the console reads the file it names.
    ASSERT_TRUE(cues().load_session_cues(true));
    EXPECT_EQ(cues().cue_names(), std::vector<std::string>{"Theirs"});
    EXPECT_EQ(cues().library_file(), theirs);
}

TEST_F(CueFileTest, NewCueFileEmptiesLibraryAndPlaylistEvenOverAnExistingFile) {
    cues().store_cue("Old", Json::object());
    cues().selected_cue_name.set("Old");
    cues().builder_cue_name.set("Old");
    // This entry refers to a cue that is about to vanish, so the playlist has to be emptied along
    // with the library.
    app->playlist.preview_playlist_entries = Json{{{"cue", "Old"}, {"ms", 500}, {"beats", 1.0}}};
    const std::string existing = write("shows/existing.json", "{\"Other\": {}}");
    dialogs.answers = {existing};
    cues().new_session_cues_file();
    // The chosen file had content, and it is replaced by an empty library rather than loaded.
    EXPECT_EQ(bytes_of(existing), "{}\n");
    EXPECT_EQ(cues().size(), 0u);
    EXPECT_TRUE(app->playlist.preview_playlist_entries.empty());
    EXPECT_EQ(cues().selected_cue_name.get(), "");
    // The builder's name goes back to its starting text, while the selection becomes empty.
    EXPECT_EQ(cues().builder_cue_name.get(), "New Cue");
    EXPECT_EQ(cues().session_cues_file_path.get(), existing);
    EXPECT_EQ(app->status.get(), "Created new cue file: existing.json");

    dialogs.answers = {(home / "plain").string()};  // the default extension is added
    cues().new_session_cues_file();
    EXPECT_EQ(bytes_of((home / "plain.json").string()), "{}\n");

    dialogs.answers = {"<cancel>"};
    cues().new_session_cues_file();
    // Cancelling keeps the path from the step before, the one with the added extension.
    EXPECT_EQ(cues().session_cues_file_path.get(), (home / "plain.json").string());
}

}  // namespace
}  // namespace orvane
