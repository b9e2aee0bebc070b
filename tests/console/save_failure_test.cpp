/*
 * Makes the console's saves fail on real folders and checks that each failure is reported, retried
 * and asked about before closing. A table pairs each kind of file with a folder and a save action;
 * the first two tests run it against failing folders and against a directory standing at the
 * file's path, sharing one checker. The later tests block the cue file in that second way and
 * script the operator's answers. Retries run on the fixture's fake scheduler, so a timed retry
 * happens only when a test advances it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "console/config_fixture.h"
#include "console/unsaved_close.h"
#include "persistence/data_folders.h"
#include "persistence/failing_folders.h"
#include "persistence/save_watch.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::FolderFailure;

class SaveFailureTest : public testing::ConfigTest {
public:
    // A folder inside the data folders for the files the console saves there.
    fs::path shows_folder() {
        // Does nothing when the folder exists, so tests may ask for it again on every round of a
        // loop.
        fs::create_directories(config_dir() / "shows");
        return config_dir() / "shows";
    }
};

// One kind of file: the folder it goes to and the save the console makes of it there.
struct Kind {
    SavedFile file;
    const char* name;  // the file's name in that folder
    // A function rather than a stored path, because the folders are known only once a fixture is
    // running.
    fs::path (*folder)(SaveFailureTest&);
    // The path is the one the test expects to be written. The MIDI entry ignores it, so its name
    // must match the one save_midi_config picks itself.
    void (*save)(App&, testing::ScriptedDialogs&, const fs::path&);
};

const Kind KINDS[] = {
    {SavedFile::cues, "cues.json", [](SaveFailureTest& t) { return t.shows_folder(); },
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         // Set before the cue is stored, because storing is what triggers the write.
         app.cues.session_cues_file_path.set(file.string());
         app.cues.store_cue("Captured", Json{{"n", std::string(200, 'x')}});  // the automatic save
     }},
    {SavedFile::main_config, "main.json", [](SaveFailureTest& t) { return t.shows_folder(); },
     [](App& app, testing::ScriptedDialogs&, const fs::path& file) {
         app.persistence.current_main_config_path = file.string();
         app.persistence.save_main_config(true);
     }},
    {SavedFile::playlist, "list.json", [](SaveFailureTest& t) { return t.shows_folder(); },
     [](App& app, testing::ScriptedDialogs& dialogs, const fs::path& file) {
         // Assigning the whole list also drops answers left over from an earlier round.
         dialogs.answers = {file.string()};
         app.playlist.save_preview_playlist_as(std::nullopt, true);
     }},
    {SavedFile::midi_profile, "midi_config_default.json", [](SaveFailureTest&) { return fs::path(midi_dir()); },
     [](App& app, testing::ScriptedDialogs&, const fs::path&) { app.midi.save_midi_config(false); }},
};

// The warning, the status line, the retry and what stays in memory, for one failed save.
int failed_save_is_never_called_saved(App& app, testing::FakeScheduler& scheduler, const Kind& kind,
                                      const std::string& name) {
    // Returns the number of the first check that fails, or 0, because the result travels back
    // through with_failing_folder as a plain int. Call it right after the save: if the clock has
    // moved on, a retry may already have raised the attempt count.
    SaveWatch& saves = app.persistence.saves;
    if (!saves.unsaved(kind.file)) return 1;
    if (saves.warning.get().find("NOT SAVED") == std::string::npos) return 2;
    if (saves.warning.get().find(name) == std::string::npos) return 3;
    if (app.status.get().find("not saved") == std::string::npos) return 4;
    // The save itself counts as attempt one. front() relies on the unsaved check above having
    // shown that a failure is listed, and on a new App holding no older one.
    if (saves.failures().front().attempts != 1) return 5;
    scheduler.advance_ms(SAVE_RETRY_FIRST_MS);
    if (saves.failures().front().attempts != 2) return 6;  // retried, and failing still
    // With T as the first pause, the clock now stands at 2T after the save: attempt two ran at T,
    // and the third must not be due yet.
    scheduler.advance_ms(SAVE_RETRY_FIRST_MS);
    if (saves.failures().front().attempts != 2) return 7;  // the pause grows
    if (kind.file == SavedFile::cues && !app.cues.has_cue("Captured")) return 8;
    return 0;
}

TEST_F(SaveFailureTest, EveryKindOfFileOnAFullDiskOrAReadOnlyFolderIsReportedAndRetried) {
    for (const Kind& kind : KINDS) {
        for (const FolderFailure failure : {FolderFailure::disk_full, FolderFailure::read_only, FolderFailure::full}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(static_cast<int>(failure)));
            // A new App for each round, so failures and warnings from the round before cannot
            // satisfy the checks.
            app = make_app();
            // Resolved before the failure is set up, since shows_folder creates the directory and
            // could not do so afterwards.
            const fs::path folder = kind.folder(*this);
            std::string why;
            const auto status = testing::with_failing_folder(
                folder.string(), failure,
                [&] {
                    kind.save(*app, dialogs, folder / kind.name);
                    return failed_save_is_never_called_saved(*app, scheduler, kind, kind.name);
                },
                &why);
            // No status means the checker gave no result, so there is nothing to compare and
            // reading *status would be undefined.
            if (!status) {
                // Only the tmpfs needs root; the other two have a way for everyone.
                EXPECT_EQ(failure, FolderFailure::disk_full) << why;
                continue;
            }
            // Any other value is the step in failed_save_is_never_called_saved that did not hold,
            // for example 5 for a wrong first attempt count.
            EXPECT_EQ(*status, 0);
        }
    }
}

TEST_F(SaveFailureTest, ADirectoryInPlaceOfTheFileIsRetriedUntilItIsGone) {
    for (const Kind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        app = make_app();
        const fs::path file = kind.folder(*this) / kind.name;
        // Creates a directory that bears the file's own name. A file cannot be written over it
        // whatever rights the user has, so this case needs no special set-up.
        fs::create_directories(file);
        kind.save(*app, dialogs, file);
        EXPECT_EQ(failed_save_is_never_called_saved(*app, scheduler, kind, kind.name), 0);
        fs::remove_all(file);
        // Advancing by the longest pause reaches the pending retry without the test having to know
        // how far the pause has grown.
        scheduler.advance_ms(SAVE_RETRY_LONGEST_MS);
        EXPECT_FALSE(app->persistence.saves.unsaved());
        EXPECT_EQ(app->persistence.saves.warning.get(), "");
        EXPECT_NE(app->status.get().find("saved again"), std::string::npos) << app->status.get();
        EXPECT_TRUE(fs::is_regular_file(file));
    }
}

TEST_F(SaveFailureTest, ASuccessfulCaptureAfterAFailureIsNotCalledSavedUntilTheFileIs) {
    const fs::path file = shows_folder() / "cues.json";
    fs::create_directories(file);
    app->cues.session_cues_file_path.set(file.string());
    dialogs.answers = {};
    app->cues.auto_name_cue.set(true);
    // The capture succeeds in memory while its write fails, so two messages compete for the status
    // line and the failure has to win.
    app->cue_grid.add_current_cue();
    EXPECT_NE(app->status.get().find("NOT SAVED"), std::string::npos) << app->status.get();
    EXPECT_EQ(app->status.get().find("Saved full-state cue"), std::string::npos) << app->status.get();
}

class UnsavedCloseTest : public SaveFailureTest {
protected:
    // A cue file that cannot be written: a folder stands where it should be.
    fs::path blocked() {
        const fs::path file = shows_folder() / "cues.json";
        fs::create_directories(file);
        app->cues.session_cues_file_path.set(file.string());
        // The store attempts the write at once and fails, which is what leaves unsaved work. The
        // directory and the path above must therefore be in place first.
        app->cues.store_cue("Only In Memory", Json::object());
        return file;
    }
    int questions() const {
        int n = 0;
        // Adds 1 for each matching dialog. The list covers the whole test, so the count is a
        // running total and not one per close attempt.
        for (const auto& shown : dialogs.shown) n += shown.kind == "choice" && shown.title == UNSAVED_TITLE;
        return n;
    }
};

TEST_F(UnsavedCloseTest, TheQuestionNamesWhatIsLostAndClosingItKeepsTheConsoleOpen) {
    blocked();
    dialogs.answers = {};
    EXPECT_FALSE(may_close_with_unsaved_work(*app));
    // Has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(questions(), 1);
    const std::string& text = dialogs.shown.back().text;
    EXPECT_NE(text.find("Cue file cues.json not saved"), std::string::npos) << text;
    EXPECT_NE(text.find(QUIT_AND_LOSE), std::string::npos);
    EXPECT_FALSE(app->closed());
}

TEST_F(UnsavedCloseTest, RetryAsksAgainWhileItFailsAndClosesOnceItWorks) {
    const fs::path file = blocked();
    // Two retries fail and use up both answers, so a third question appears with none left and
    // counts as closed: three questions in all.
    dialogs.answers = {RETRY_SAVE, RETRY_SAVE};
    EXPECT_FALSE(may_close_with_unsaved_work(*app));  // the third question is closed
    EXPECT_EQ(questions(), 3);
    fs::remove_all(file);
    // The clock is not advanced after the directory goes, so the write has to come from this
    // answer and not from a timed retry.
    dialogs.answers = {RETRY_SAVE};
    EXPECT_TRUE(may_close_with_unsaved_work(*app));
    EXPECT_TRUE(read_json_file(file.string())->contains("Only In Memory"));
}

TEST_F(UnsavedCloseTest, SaveElsewhereWritesTheLibraryWhereTheOperatorChose) {
    blocked();
    const std::string elsewhere = (config_dir() / "rescued.json").string();
    // Order matters: the first answer goes to the question, the second to the file dialog that it
    // opens.
    dialogs.answers = {SAVE_ELSEWHERE, elsewhere};
    EXPECT_TRUE(may_close_with_unsaved_work(*app));
    EXPECT_TRUE(read_json_file(elsewhere)->contains("Only In Memory"));
    // The directory still blocks the old path, so this holds only if the save elsewhere settles
    // the failure.
    EXPECT_FALSE(app->persistence.saves.unsaved());
}

TEST_F(UnsavedCloseTest, QuitAndLoseItCloses) {
    blocked();
    dialogs.answers = {QUIT_AND_LOSE};
    EXPECT_TRUE(may_close_with_unsaved_work(*app));
    EXPECT_EQ(questions(), 1);
}

TEST_F(UnsavedCloseTest, NothingUnsavedClosesWithoutAQuestion) {
    EXPECT_TRUE(may_close_with_unsaved_work(*app));
    EXPECT_EQ(questions(), 0);
}

}  // namespace
}  // namespace orvane
