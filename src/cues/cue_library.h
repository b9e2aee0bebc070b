#pragma once
// The cue library: named cue records in the operator's order, capture and recall of
// full-state cues, naming, selection, rename, delete, the copy of one fixture's share of
// every cue to another, and the session cues file the library lives in.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "core/signal.h"
#include "cues/packed_cues.h"
#include "persistence/background_save.h"
#include "persistence/json_io.h"
#include "persistence/persistence.h"

namespace orvane {

// What an operation the operator can be refused says: whether it ran, and the words the
// calling window shows.
struct CueOutcome {
    bool ok;
    std::string message;
};
struct CuesRemoved {
    int count;
    std::string message;
};

inline constexpr const char* SESSION_CUES_FILE_NAME = "v7_session_cues.json";
inline constexpr const char* CUE_FILE_TYPES = "Cue JSON (*.json);;All files (*)";
inline constexpr int CUE_NAME_MAX_CHARACTERS = 128;
// A library of 20,000 full-state cues is about 73 MB; reading and writing agree on this.
inline constexpr std::size_t CUE_FILE_MAX_BYTES = std::size_t{512} << 20;
// How far the operator may raise the cue file's limits from a refusal: past these a file
// is no cue library the console wrote.
inline constexpr int CUE_FILE_LIMIT_CEILING_MIB = 4096;
inline constexpr int CUE_FILE_DEPTH_CEILING = 4096;

class CueLibrary {
public:
    CueLibrary(Scheduler& scheduler, Fixtures& fixtures, ProfileGates& profile, OutputEngine& output,
               Persistence& persistence, Dialogs& dialogs, Observable<std::string>& status);
    CueLibrary(const CueLibrary&) = delete;
    CueLibrary& operator=(const CueLibrary&) = delete;

    // --- snapshots (cue_snapshot.cpp)
    // The form-shaped summary of one fixture.
    Json cue_from_fixture(const std::string& name, const FixtureModel& fixture) const;
    // The summary of fixture plus every fixture's values, effect switches and locks.
    Json cue_from_current_state(const std::string& name, const FixtureModel& fixture) const;
    // Recalls a full-state cue. False, with nothing changed, when the cue holds no
    // snapshot of a real fixture: the caller then takes the form path. fast: no
    // per-channel feedback and no page refresh, one silent frame when live.
    bool apply_cue_snapshot(const Json& cue, const std::string& cue_name = "Cue", bool fast = false);

    // --- the library (cue_library.cpp)
    // Cue name -> record, in library order, decoded whole. Change it only through the
    // operations below, which keep the name index and save the file.
    Json records() const { return cues_.to_object(); }
    std::size_t size() const { return cues_.size(); }
    std::vector<std::string> cue_names() const;
    bool has_cue(std::string_view name) const;
    // The one rule by which a name (the operator's, a playlist entry's, which is stored
    // trimmed) names a cue: the cue of exactly that name, else the one of its trimmed
    // name, else the first whose name trimmed equals it trimmed, so a cue " pad " answers
    // to "pad" and " pad " alike. The library's own name of that cue, or nullopt.
    std::optional<std::string> cue_key_for(std::string_view given) const;
    // The record a name names by that rule, decoded, or nullopt.
    std::optional<Json> find_cue(std::string_view name) const;
    // What the tile of the cue of exactly that name shows, without decoding its record;
    // nullptr when there is none. Valid until the library changes.
    const CueTileFacts* tile_facts(std::string_view name) const;
    // Replaces the record of an existing name in place, or appends a new name; then
    // saves (once per batch, see ChangeBatch).
    void store_cue(const std::string& name, Json record);
    // Removes one cue and nothing else (playlist entries naming it stay); then saves.
    // False when there is no such cue.
    bool remove_cue(std::string_view name);
    bool select_cue(const std::string& cue_name, bool update_status = true);
    // "F{N} {look} {color} P{graphic} S{size}", with " 2", " 3" ... until it is free.
    std::string generate_auto_cue_name(const FixtureModel& fixture) const;
    CueOutcome rename_cue(const std::string& old_name, const std::string& new_name);
    CuesRemoved delete_cues(const std::vector<std::string>& names);
    // Copies the source fixture's snapshot in every full-state cue to the destination;
    // returns how many cues changed.
    int clone_fixture_cue_data(int source_index, int destination_index);

    // While one is alive, changes of the library wait; when the last one ends, the file
    // is saved and the library announced once, and not at all when nothing changed.
    class ChangeBatch {
    public:
        explicit ChangeBatch(CueLibrary& library);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        CueLibrary& library_;
    };

    // --- the session cues file (cue_file.cpp)
    // The configured file, resolved; created holding "{}" when missing.
    std::string session_cues_path();
    // The file the library reads and writes now, found without creating anything.
    std::string session_cues_file_in_use() const;
    // Without an override a silent save goes to the library's own file (the one it was
    // loaded from or last saved to), an explicit one to session_cues_path(). An override
    // becomes the setting only once it was written. A silent save without override runs
    // off the interface thread and reports on it; it returns true only once written.
    bool save_session_cues(bool silent = true, const std::optional<std::string>& path_override = std::nullopt);
    // Replaces the library as a whole with the file's object; an override becomes the
    // setting only once it was loaded. Every load reads and parses off the interface thread
    // and applies the file on it, then runs loaded; the start-up load (silent, no override)
    // runs loaded once it settled, read or not. True when the library was loaded by the
    // time it returns.
    bool load_session_cues(bool silent = true, const std::optional<std::string>& path_override = std::nullopt,
                           std::function<void()> loaded = {});
    // "Load Cues" and "New Cue File" of the grid, the Cue Player and the settings window.
    void load_session_cues_from_file();
    void new_session_cues_file();
    // The file the library writes its changes to; empty before the first load or save.
    const std::string& library_file() const { return library_file_; }
    // A cue file that could not be read is held from every write until the operator
    // chooses one of these; each returns whether the library has a file again.
    using UnreadableChoice = HeldFileChoice;
    bool choose_for_unreadable(UnreadableChoice choice);
    // The file held so; empty when none. The copy of its bytes kept aside, if any.
    const std::string& held_file() const { return held_file_; }
    const std::string& kept_copy() const { return kept_copy_; }
    // Puts the choice to the operator; closed, the file stays held and the question
    // comes again at the next start.
    void ask_about_held_file();
    // The save at close: waits for an automatic save still running, then writes only
    // changes the file does not hold yet.
    bool save_session_cues_if_changed();
    // Waits for the automatic save running or waiting and reports its outcome.
    void finish_saves() { background_saves_.finish(); }
    // Waits for every read and write of the cue file still running or waiting (at close).
    void finish_file_work();
    // Automatic saves run on this (a thread; at once in virtual time).
    void use_save_executor(std::unique_ptr<SaveExecutor> executor) {
        background_saves_.use_executor(std::move(executor));
    }
    void use_file_executors(const MakeSaveExecutor& make) {
        background_loads_.use_executor(make());
        background_saves_.use_executor(make());
    }
    // False while the library holds changes its file does not (the last save failed).
    bool file_saved() const { return !persistence_.saves.unsaved(SavedFile::cues); }

    // The largest cue file read and written, and how deep it may nest: raised by the
    // operator from a refusal that names them, and kept in the main configuration.
    Observable<int> cue_file_limit_mib{static_cast<int>(CUE_FILE_MAX_BYTES >> 20)};
    Observable<int> cue_file_depth_limit{JSON_MAX_DEPTH};
    std::size_t cue_file_byte_limit() const;

    Observable<bool> cue_respect_locks{true};
    // A cue's stored grand master is the operator's to apply: off, it is ignored; on, it
    // may only lower the master, never raise it.
    Observable<bool> cue_grand_lowers{false};
    Observable<std::string> selected_cue_name{""};
    Observable<bool> show_cue_builder_tab{false};
    Observable<bool> auto_name_cue{false};
    Observable<bool> clone_copy_cue_data{false};
    Observable<std::string> session_cues_file_path{""};
    // The cue builder's name field: rename and delete move it along.
    Observable<std::string> builder_cue_name{"New Cue"};

    // The library changed or was loaded: the builder list and the cue grids redraw.
    Signal<> library_changed;
    // The playlist's entries, which name cues. The playlist sits above the cues, so the
    // composition root plugs it in; unset, there are none to keep in step.
    std::function<Json&()> playlist_entries;

private:
    // A change: saved and announced now, or when the batch running ends.
    void changed();
    void replace_library(PackedCues cues);
    void rebuild_index();
    std::optional<std::size_t> position_named(std::string_view given) const;
    // Where a silent save without override goes; empty when saving is held back.
    std::string autosave_target();
    bool save_session_cues_now(bool silent, const std::optional<std::string>& path_override);
    // A snapshot of the library written off the interface thread; adopt: the path becomes
    // the setting once written; line_end: the text ends with one. The flag turns true when
    // it was written.
    std::shared_ptr<const bool> queue_library_save(const std::string& path, bool silent, bool adopt,
                                                   bool line_end = false);
    void replaced_library_not_saved(const std::string& path, const std::string& error);
    struct CueFileRead {
        bool missing = false;
        std::optional<PackedCues> data;
        ParseNotes notes;
        std::string error;
        // Set when the file was refused for its size or depth alone: what it takes.
        std::optional<ReadNeeds> over_limit;
    };
    static CueFileRead read_cue_file(const std::string& path, std::size_t max_bytes, int max_depth);
    // A file refused for size or depth: the operator may open it with the limits raised
    // to what it takes. False when no such offer can be made.
    bool offer_raised_limit(const std::string& path, const CueFileRead& read);
    bool raisable(const ReadNeeds& needs) const;
    void raise_limits(const ReadNeeds& needs);
    std::string raised_limit_text(const ReadNeeds& needs) const;
    // A read cue file applied, or its failure reported; true when the library was loaded.
    bool settle_cue_read(const std::string& path, bool silent, bool adopt, CueFileRead read);
    // The start-up file settled; during the console's start-up the cues made meanwhile join it.
    bool settle_start_up_read(const std::string& path, CueFileRead read);
    void library_write_failed(const std::string& path, const std::string& error, bool silent);
    // The file at path could not be read while the library has no file of its own yet:
    // keep its bytes under "{name}.unreadable" before any save replaces them.
    void keep_unreadable_copy(const std::string& path, const std::string& reason);
    void missing_at_start(const std::string& path);
    void report_doubtful_records(const std::string& path, const ParseNotes& notes);
    void lift_hold();
    // Changes made while the file is held are unsaved work, named like a failed save.
    void note_held_changes();
    std::string dialog_folder();

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    Fixtures& fixtures_;
    ProfileGates& profile_;
    OutputEngine& output_;
    Persistence& persistence_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;

    PackedCues cues_;
    // Name -> position in cues_.
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
    // Trimmed name -> position of the first cue so named.
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> trimmed_index_;
    std::string library_file_;
    // A start-up file that could not be read nor copied aside is never overwritten by an
    // automatic save; an explicit Load, Save or New lifts this.
    bool autosave_held_ = false;
    std::string held_file_;
    std::string kept_copy_;
    // What the held file takes, when it was refused for its size or depth alone.
    std::optional<ReadNeeds> held_needs_;
    bool unsaved_changes_ = false;
    // Counts changes, so a save that ends after a newer change leaves that one unsaved.
    std::uint64_t change_count_ = 0;
    // Counts libraries replaced as a whole, so a save that ends after a load leaves it be.
    std::uint64_t library_generation_ = 0;
    int batch_depth_ = 0;
    bool batch_changed_ = false;
    // Declared last: destroyed first, they finish their work while the rest still exists.
    BackgroundSave background_loads_;
    BackgroundSave background_saves_;
};

}  // namespace orvane
