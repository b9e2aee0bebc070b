#pragma once
// Saves that did not reach the disk. Until each is saved again it is named on the status
// line and in the log, held as one persistent warning, and retried after a growing pause;
// what it would have written stays in memory meanwhile.
#include <functional>
#include <string>
#include <vector>

#include "core/observable.h"
#include "core/scheduler.h"

namespace orvane {

// The files the console writes on its own (the fixture configuration is part of the main
// configuration).
enum class SavedFile { cues, playlist, midi_profile, main_config };

// "Cue file", "Playlist", "MIDI profile", "Main config".
std::string saved_file_label(SavedFile file);

struct SaveFailure {
    SavedFile file;
    std::string path;
    std::string reason;
    int attempts = 0;
};

// The ways back to a saved state a failed save offers.
struct SaveRemedy {
    // Runs the save again as it was; the save reports its own outcome here.
    std::function<void()> retry;
    // Writes the same content to a path the operator chose; false when that failed too.
    std::function<bool(const std::string&)> save_to;
};

inline constexpr double SAVE_RETRY_FIRST_MS = 2000;
inline constexpr double SAVE_RETRY_LONGEST_MS = 60000;

class SaveWatch {
public:
    SaveWatch(Scheduler& scheduler, Observable<std::string>& status) : scheduler_(scheduler), status_(status) {}
    ~SaveWatch();
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    void failed(SavedFile file, const std::string& path, const std::string& reason, SaveRemedy remedy);
    void saved(SavedFile file);

    bool unsaved() const { return !entries_.empty(); }
    bool unsaved(SavedFile file) const;
    std::vector<SaveFailure> failures() const;
    // One line per file not saved, naming it, where it should have gone and why.
    std::string unsaved_text() const;

    // Every failed save once more, now; false when any still fails.
    bool retry_now();
    // Each failed file written to the path choose gives for it (empty: skipped); false
    // when any is still unsaved afterwards.
    bool save_elsewhere(const std::function<std::string(const SaveFailure&)>& choose);

    // Empty while every save went through; else what is not saved, in a few words.
    Observable<std::string> warning{""};

private:
    struct Entry {
        SaveFailure failure;
        SaveRemedy remedy;
        TimerId retry_id = 0;
    };
    Entry* find(SavedFile file);
    void schedule_retry(Entry& entry);
    void cancel(Entry& entry);
    void publish();

    Scheduler& scheduler_;
    Observable<std::string>& status_;
    std::vector<Entry> entries_;
};

}  // namespace orvane
