/*
 * Settles whether the console may close while saves can still fail. The main configuration is
 * saved first if that is switched on, running file work is finished, and then a question repeats
 * for as long as the shared SaveWatch reports unsaved files. Two helpers serve the loop: one words
 * the question from the current list, the other finds a new place for each failed file.
 */
#include "console/unsaved_close.h"

#include <filesystem>
#include <optional>
#include <string>

#include "console/app.h"
#include "core/guarded.h"
#include "persistence/data_folders.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string question_text(const SaveWatch& saves) {
    return "These changes could not be saved and exist only in memory:\n\n" + saves.unsaved_text() + "\n\n" +
           SAVE_ELSEWHERE + " writes each to a place you choose. " + RETRY_SAVE + " tries the same files again. " +
           QUIT_AND_LOSE + " closes now and the changes named above are lost.";
}

// The operator's place for one unsaved file, proposed beside its own, or in the data
// folders when that folder is gone.
std::string choose_elsewhere(App& app, const SaveFailure& failure) {
    const fs::path own(failure.path);
    std::string folder = own.parent_path().string();
    std::error_code ec;
    // The error code overload returns false instead of throwing, so an unreachable folder is
    // treated like a missing one. If app_data_dir() throws as well, the old folder stays as the
    // proposal.
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        ignoring_failures([&] { folder = app_data_dir(); });
    }
    const auto chosen = app.dialogs.save_file("Save " + saved_file_label(failure.file) + " Elsewhere", folder,
                                              own.filename().string(), "JSON (*.json);;All files (*)", ".json");
    return chosen ? *chosen : std::string();
}

}  // namespace

bool may_close_with_unsaved_work(App& app) {
    if (app.closed()) return true;
    SaveWatch& saves = app.persistence.saves;
    if (app.persistence.save_on_close.get()) ignoring_failures([&] { app.persistence.save_main_config(true); });
    // A save still running counts only once it has ended, well or not.
    ignoring_failures([&] { app.finish_file_work(); });
    while (saves.unsaved()) {
        const std::optional<int> choice =
            app.dialogs.ask_choice(UNSAVED_TITLE, question_text(saves), {SAVE_ELSEWHERE, RETRY_SAVE, QUIT_AND_LOSE});
        if (!choice) return false;
        // The choice is an index into the list passed above: 0 saves elsewhere, 1 retries, and the
        // remaining one quits.
        if (*choice == 0) {
            saves.save_elsewhere([&](const SaveFailure& failure) { return choose_elsewhere(app, failure); });
            ignoring_failures([&] { app.finish_file_work(); });
        } else if (*choice == 1) {
            saves.retry_now();
            ignoring_failures([&] { app.finish_file_work(); });
        } else {
            // Logged before returning, so the names of the lost files outlast the session.
            log_failure("Closing", "the operator chose to lose what was not saved:\n" + saves.unsaved_text());
            return true;
        }
    }
    return true;
}

}  // namespace orvane
