/*
 * Keeps one entry per kind of file whose save failed and drives it back to a saved state. A save
 * reports through failed(), which records the reason, arms a timer and rewrites the warning; the
 * timer runs the remedy's retry, and that save reports again through failed() or saved(). Only
 * saved() removes an entry, so the entry list alone decides what counts as unsaved. Remedies can
 * change that list while they run, so they are copied out before they are called.
 */
#include "persistence/save_watch.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/guarded.h"

namespace orvane {
namespace {

std::string file_name(const std::string& path) {
    // A path ending in a separator, such as "shows/", has an empty filename; the whole path is
    // shown then.
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

std::string failure_line(const SaveFailure& failure) {
    return saved_file_label(failure.file) + " " + file_name(failure.path) + " not saved: " + failure.reason;
}

}  // namespace

std::string saved_file_label(SavedFile file) {
    switch (file) {
        case SavedFile::cues:
            return "Cue file";
        case SavedFile::playlist:
            return "Playlist";
        case SavedFile::midi_profile:
            return "MIDI profile";
        case SavedFile::main_config:
            return "Main config";
    }
    return "File";
}

// The timers' callbacks hold this, so none may stay pending once the object is gone.
SaveWatch::~SaveWatch() {
    for (Entry& entry : entries_) cancel(entry);
}

// The pointer leads into the vector: adding or erasing an entry invalidates it.
SaveWatch::Entry* SaveWatch::find(SavedFile file) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.failure.file == file; });
    return it == entries_.end() ? nullptr : &*it;
}

bool SaveWatch::unsaved(SavedFile file) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.failure.file == file; });
}

void SaveWatch::failed(SavedFile file, const std::string& path, const std::string& reason, SaveRemedy remedy) {
    Entry* entry = find(file);
    if (!entry) entry = &entries_.emplace_back(Entry{{file, path, reason, 0}, {}, 0});
    // The old timer goes before a new one is armed, so an entry has at most one retry pending.
    cancel(*entry);
    entry->failure.path = path;
    entry->failure.reason = reason;
    ++entry->failure.attempts;
    entry->remedy = std::move(remedy);
    const std::string line = failure_line(entry->failure);
    log_failure("Saving", line);
    status_.set(line + (entry->remedy.retry ? ". Kept in memory; retrying." : ". Kept in memory."));
    schedule_retry(*entry);
    publish();
}

void SaveWatch::saved(SavedFile file) {
    Entry* entry = find(file);
    if (!entry) return;
    cancel(*entry);
    // Built before the erase, which destroys the path it reads.
    const std::string label = saved_file_label(file) + " " + file_name(entry->failure.path);
    entries_.erase(entries_.begin() + (entry - entries_.data()));
    status_.set(label + " saved again.");
    publish();
}

std::vector<SaveFailure> SaveWatch::failures() const {
    std::vector<SaveFailure> out;
    for (const Entry& entry : entries_) out.push_back(entry.failure);
    return out;
}

std::string SaveWatch::unsaved_text() const {
    std::string text;
    for (const Entry& entry : entries_) {
        if (!text.empty()) text += '\n';
        text += failure_line(entry.failure) + " (" + entry.failure.path + ")";
    }
    return text;
}

void SaveWatch::schedule_retry(Entry& entry) {
    if (!entry.remedy.retry) return;
    // 2 s, 4 s, 8 s ... up to a minute: a disk that fills up is not hammered, one that
    // is freed is noticed soon.
    const double pause =
        std::min(SAVE_RETRY_LONGEST_MS, SAVE_RETRY_FIRST_MS * std::pow(2.0, std::min(entry.failure.attempts - 1, 16)));
    // The first failure waits 2000 ms, the fifth 2000 * 16 = 32000; the sixth would wait 64000 and
    // is cut to 60000. The callback captures the file rather than the entry, which may have moved
    // or gone by then.
    const SavedFile file = entry.failure.file;
    entry.retry_id = scheduler_.after(pause, [this, file] {
        Entry* due = find(file);
        if (!due) return;
        // This timer has fired, so its id must not reach a later cancel().
        due->retry_id = 0;
        const auto retry = due->remedy.retry;  // the save may replace the entry
        ignoring_failures(retry);
    });
}

void SaveWatch::cancel(Entry& entry) {
    if (entry.retry_id) scheduler_.cancel(entry.retry_id);
    entry.retry_id = 0;
}

bool SaveWatch::retry_now() {
    std::vector<std::function<void()>> retries;
    for (Entry& entry : entries_) {
        if (entry.remedy.retry) retries.push_back(entry.remedy.retry);
    }
    for (const auto& retry : retries) ignoring_failures(retry);
    // A retry that has not reported its outcome by now still counts as unsaved.
    return !unsaved();
}

bool SaveWatch::save_elsewhere(const std::function<std::string(const SaveFailure&)>& choose) {
    for (const SaveFailure& failure : failures()) {
        // Looked up afresh, since a save_to run earlier in this loop may have changed the entries.
        const Entry* entry = find(failure.file);
        if (!entry || !entry->remedy.save_to) continue;
        const auto save_to = entry->remedy.save_to;
        const std::string path = choose(failure);
        if (!path.empty()) ignoring_failures([&] { save_to(path); });
    }
    return !unsaved();
}

void SaveWatch::publish() {
    if (entries_.empty()) {
        warning.set("");
        return;
    }
    std::string text = "NOT SAVED: ";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i) text += ", ";
        text += saved_file_label(entries_[i].failure.file) + " " + file_name(entries_[i].failure.path);
    }
    warning.set(text);
}

}  // namespace orvane
