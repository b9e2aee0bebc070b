/*
 * Holds the console's disk work back and checks what has been applied before and after it runs. A
 * table describes explicit operations as a preparation, a request and a test of the result, and
 * one loop takes them through the same app. The other tests queue several pieces of work, or close
 * with work still waiting, to check how these combine. The order is the same throughout: hold the
 * files, ask, then let the disk run or close.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/held_files.h"
#include "persistence/data_folders.h"
#include "persistence/file_scope.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class FileWorkTest : public testing::HeldFilesTest {
protected:
    fs::path shows() {
        // Makes the folder on each call, which does no harm when it is already there.
        fs::create_directories(config_dir() / "shows");
        return config_dir() / "shows";
    }
};

// One explicit operation: what it asks of the console, what must not have happened while
// the disk holds it back, and what must have happened once the disk ran.
struct Operation {
    const char* name;
    // Null where nothing has to exist beforehand. It works on the real files directly, so what it
    // writes is there before the request, even though the console's own work is held.
    std::function<void(FileWorkTest&, App&, testing::ScriptedDialogs&, const fs::path&)> prepare;
    // Has to return without waiting for the disk, or the loop would never reach the step that lets
    // the disk run.
    std::function<void(App&, testing::ScriptedDialogs&, const fs::path&)> ask;
    // Called twice, expected false before the disk runs and true after. It must tell the two
    // states apart and change nothing itself.
    std::function<bool(App&, const fs::path&)> done;
};

Json playlist_file() {
    return Json{{"name", "Night"}, {"entries", Json::array({Json{{"cue", "A"}, {"ms", 500}}})}};
}

const Operation OPERATIONS[] = {
    {"Save Cues", nullptr,
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         // Set before the cue is stored, so that the save store_cue starts and the explicit one go
         // to the same file.
         app.cues.session_cues_file_path.set(file.string());
         app.cues.store_cue("Captured", Json{{"name", "Captured"}});
         app.cues.save_session_cues(false);
     },
     [](App&, const fs::path& file) {
         // The file does not exist while the write is held, so the result is tested before it is
         // used.
         const auto saved = read_json_file(file.string());
         return saved && saved->contains("Captured");
     }},
    {"Load Cues",
     [](FileWorkTest&, App&, testing::ScriptedDialogs&, const fs::path& file) {
         testing::spit(file, R"({"Loaded": {"name": "Loaded"}})");
     },
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         app.cues.load_session_cues(false, file.string());
     },
     [](App& app, const fs::path&) { return app.cues.has_cue("Loaded"); }},
    {"Save Playlist As", nullptr,
     [](App& app, testing::ScriptedDialogs& dialogs, const fs::path& file) {
         // The scripted answer stands for the path picked in the save dialog.
         dialogs.answers = {file.string()};
         app.playlist.save_preview_playlist_as(playlist_file()["entries"], false);
     },
     [](App& app, const fs::path& file) {
         // Both parts count: the file is written, and the playlist has taken the new path as its
         // own. Before the disk runs neither may have happened.
         return fs::exists(file) && app.playlist.preview_playlist_file.get() == file.string();
     }},
    {"Load Playlist",
     [](FileWorkTest&, App&, testing::ScriptedDialogs&, const fs::path& file) {
         testing::spit(file, dump_json(playlist_file()));
     },
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         app.playlist.load_preview_playlist(file.string(), false);
     },
     [](App& app, const fs::path&) { return app.playlist.preview_playlist_name.get() == "Night"; }},
    {"Save Main Config As", nullptr,
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         app.persistence.save_main_config_to(file.string());
     },
     [](App& app, const fs::path& file) {
         // As with the playlist, the new path becomes the current one once the file has been
         // written.
         return fs::exists(file) && app.persistence.current_main_config_path == file.string();
     }},
    {"Load Main Config",
     [](FileWorkTest&, App&, testing::ScriptedDialogs&, const fs::path& file) {
         testing::spit(file, R"({"global_bpm": 133})");
     },
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         app.persistence.load_main_config(false, file.string());
     },
     [](App& app, const fs::path&) { return app.tempo.global_bpm.get() == 133; }},
    {"Save MIDI Config", nullptr,
     [](App& app, testing::ScriptedDialogs&, const fs::path&) { app.midi.save_midi_config(false); },
     [](App&, const fs::path&) { return fs::exists(fs::path(midi_dir()) / "midi_config_default.json"); }},
    {"Load MIDI Config",
     [](FileWorkTest&, App&, testing::ScriptedDialogs&, const fs::path& file) {
         // The mapping for note:1:36 exists just in this file, so finding it in the app shows that
         // the load was applied.
         testing::spit(file, R"({"mappings": {"note:1:36": "action:panic"}})");
     },
     [](App& app, testing::ScriptedDialogs& dialogs, const fs::path& file) {
         dialogs.answers = {file.string()};
         app.midi.pick_and_load_midi_config();
     },
     [](App& app, const fs::path&) { return app.midi.midi_mappings.contains("note:1:36"); }},
    {"Remember save on close (close without saving)",
     [](FileWorkTest&, App&, testing::ScriptedDialogs&, const fs::path& file) {
         // The file starts without the preference, so the request has to add it.
         testing::spit(file, R"({"global_bpm": 133})");
     },
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         // Names the file that the preference is to be written into.
         app.persistence.current_main_config_path = file.string();
         app.persistence.save_on_close.set(false);
         app.persistence.persist_save_on_close_preference();
     },
     [](App&, const fs::path& file) {
         const auto saved = read_json_file(file.string());
         // The default of true makes a file without the key count as not yet done. The tempo of
         // 133 put there beforehand must still be in the file after the write.
         return saved && saved->value("save_on_close", true) == false && saved->value("global_bpm", 0) == 133;
     }},
    {"A path the operator chose in a dialog", nullptr,
     [](App&, testing::ScriptedDialogs&, const fs::path& file) {
         note_operator_choice(file.string());
         // Known at once; only the list's file waits on the disk.
         EXPECT_TRUE(operator_chose(file.string()));
     },
     [](App&, const fs::path& file) {
         const fs::path list = fs::path(configs_dir()) / "operator_chosen_paths.txt";
         // Before the disk runs the list is absent or lacks this path. An absent file reads as
         // empty text, so the search simply finds nothing.
         return testing::slurp(list).find(file.string()) != std::string::npos;
     }},
    {"Delete MIDI Profile",
     [](FileWorkTest&, App& app, testing::ScriptedDialogs& dialogs, const fs::path&) {
         // Two profiles are needed, one to delete and one for the console to fall back to.
         testing::spit(fs::path(midi_dir()) / "midi_config_Gone.json", R"({"mappings": {}})");
         testing::spit(fs::path(midi_dir()) / "midi_config_Aaa.json", R"({"mappings": {"note:1:40": "action:panic"}})");
         app.midi.midi_config_name.set("Gone");
         // Answers the question asked before the deletion.
         dialogs.answers = {"yes"};
     },
     [](App& app, testing::ScriptedDialogs&, const fs::path&) { app.midi.delete_current_midi_profile(); },
     [](App& app, const fs::path&) {
         // It is not enough that the file is gone: the console must have moved to the remaining
         // profile and loaded its mapping. Note 40 differs from the note 36 loaded by an earlier
         // row, so an old mapping cannot pass for it.
         return !fs::exists(fs::path(midi_dir()) / "midi_config_Gone.json") &&
                app.midi.midi_config_name.get() == "Aaa" && app.midi.midi_mappings.contains("note:1:40");
     }},
};

TEST_F(FileWorkTest, ExplicitSavesAndLoadsLeaveTheInterfaceThreadAndApplyWhenTheDiskIsDone) {
    hold_every_file();
    // The rows share one app, so the state one operation leaves is the state the next begins with.
    for (const Operation& operation : OPERATIONS) {
        SCOPED_TRACE(operation.name);
        // The row's index makes the name, so the third row uses operation_2.json and no row can
        // find a file that another one wrote.
        const fs::path file = shows() / ("operation_" + std::to_string(&operation - OPERATIONS) + ".json");
        if (operation.prepare) operation.prepare(*this, *app, dialogs, file);
        operation.ask(*app, dialogs, file);
        // The call came back while the disk still holds the work: nothing applied yet.
        EXPECT_FALSE(disk.jobs.empty());
        // Must be checked before the disk runs; afterwards an operation that blocked and one that
        // waited would look the same.
        EXPECT_FALSE(operation.done(*app, file));
        let_the_disk_run();
        EXPECT_TRUE(operation.done(*app, file));
        // A save that failed would be listed here, even where the row's own test does not look at
        // it.
        EXPECT_FALSE(app->persistence.saves.unsaved()) << app->persistence.saves.unsaved_text();
    }
}

TEST_F(FileWorkTest, ABurstOfSavesToOneFileIsOneMoreWriteOfTheLatest) {
    hold_every_file();
    const fs::path file = shows() / "burst.json";
    app->cues.session_cues_file_path.set(file.string());
    // Each store asks for a save of its own, so twenty are asked for in a row.
    for (int i = 0; i < 20; ++i) app->cues.store_cue("Cue " + std::to_string(i), Json{{"n", i}});
    // The first write runs, the other nineteen wait as one.
    disk.run_all();
    // Delivers the news that the first write has ended. Then the waiting save goes to the disk,
    // and it is the one job counted below.
    scheduler.run_posted();
    EXPECT_EQ(disk.jobs.size(), 1u);
    let_the_disk_run();
    const auto saved = read_json_file(file.string());
    ASSERT_TRUE(saved);
    // All twenty cues are in the file, so the second write took the library as it was last and not
    // as it was when it began to wait.
    EXPECT_EQ(saved->size(), 20u);
    EXPECT_FALSE(app->persistence.saves.unsaved());
}

TEST_F(FileWorkTest, ALoadThatEndsAfterASaveOfTheOldLibraryKeepsTheLoadedOne) {
    hold_every_file();
    // Two separate files, so it can be seen where the old library went and which one the console
    // holds at the end.
    const fs::path own = shows() / "own.json";
    const fs::path other = shows() / "other.json";
    testing::spit(other, R"({"Other": {"name": "Other"}})");
    app->cues.session_cues_file_path.set(own.string());
    app->cues.store_cue("Mine", Json{{"name", "Mine"}});  // its save waits on the disk
    app->cues.load_session_cues(false, other.string());
    let_the_disk_run();
    EXPECT_TRUE(app->cues.has_cue("Other"));
    // Later saves go to the loaded file, so the end of the old save must not set this back to
    // own.json.
    EXPECT_EQ(app->cues.library_file(), other.string());
    // The save of the old library reached its own file, and changed nothing of the new one.
    const auto saved = read_json_file(own.string());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains("Mine"));
}

TEST_F(FileWorkTest, CloseWaitsForTheHeldWorkAndNamesWhatFailed) {
    hold_every_file();
    const fs::path file = shows() / "cues.json";
    fs::create_directories(file);  // a folder in place of the file: the write fails
    app->cues.session_cues_file_path.set(file.string());
    app->cues.store_cue("Captured", Json{{"name", "Captured"}});
    // Nothing ran yet: closing waits for the held write and hears it fail.
    app->close();
    EXPECT_TRUE(app->persistence.saves.unsaved(SavedFile::cues)) << app->persistence.saves.unsaved_text();
    // A failed write does not take the cue out of the library in memory.
    EXPECT_TRUE(app->cues.has_cue("Captured"));
}

}  // namespace
}  // namespace orvane
