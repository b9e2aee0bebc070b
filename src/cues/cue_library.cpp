/*
 * Keeps the cues in the operator's order as packed records, found through two hash indexes from
 * exact and from trimmed name to position. A record is decoded to be edited and then set back, as
 * the decoded copy is not linked to the store. Adding, removing or renaming a cue must leave both
 * indexes matching the positions. Edits that alter something finish in changed(), which announces
 * and saves at once or leaves both to the running ChangeBatch. Rename and delete first bring the
 * playlist entries, the selection and the builder's name field into line, so that listeners see
 * one consistent state.
 */
#include "cues/cue_library.h"

#include <malloc.h>

#include <unordered_set>
#include <utility>

#include "core/constants.h"
#include "core/guarded.h"
#include "core/text.h"
#include "cues/cue_names.h"
#include "cues/cue_record_table.h"
#include "cues/playlist_entries.h"

namespace orvane {
namespace {

// Indexes count from 0, so FIXTURE_COUNT itself is already out of range; generated cue names show
// the index plus 1.
bool valid_fixture_index(int index) {
    return index >= 0 && index < FIXTURE_COUNT;
}

}  // namespace

CueLibrary::CueLibrary(Scheduler& scheduler, Fixtures& fixtures, ProfileGates& profile, OutputEngine& output,
                       Persistence& persistence, Dialogs& dialogs, Observable<std::string>& status)
    : fixtures_(fixtures),
      profile_(profile),
      output_(output),
      persistence_(persistence),
      dialogs_(dialogs),
      status_(status),
      background_loads_(scheduler, make_save_executor(scheduler)),
      background_saves_(scheduler, make_save_executor(scheduler)) {}

std::vector<std::string> CueLibrary::cue_names() const {
    std::vector<std::string> names;
    names.reserve(cues_.size());
    for (const PackedCues::Entry& entry : cues_.entries()) names.push_back(entry.name);
    return names;
}

bool CueLibrary::has_cue(std::string_view name) const {
    return index_.find(name) != index_.end();
}

// The exact name goes first so that each of two cues "pad" and " pad " stays reachable, whichever
// comes first in the library. Trimming happens only after that fails, which spares the usual
// lookup a new string.
std::optional<std::size_t> CueLibrary::position_named(std::string_view given) const {
    if (const auto exact = index_.find(given); exact != index_.end()) return exact->second;
    const std::string trimmed = trimmed_text(given);
    if (const auto stored_trimmed = index_.find(trimmed); stored_trimmed != index_.end()) return stored_trimmed->second;
    if (const auto loose = trimmed_index_.find(trimmed); loose != trimmed_index_.end()) return loose->second;
    return std::nullopt;
}

std::optional<std::string> CueLibrary::cue_key_for(std::string_view given) const {
    const auto position = position_named(given);
    if (!position) return std::nullopt;
    return cues_.name(*position);
}

std::optional<Json> CueLibrary::find_cue(std::string_view name) const {
    const auto position = position_named(name);
    if (!position) return std::nullopt;
    return cues_.record(*position);
}

const CueTileFacts* CueLibrary::tile_facts(std::string_view name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : &cues_.tile(found->second);
}

void CueLibrary::store_cue(const std::string& name, Json record) {
    if (const auto found = index_.find(name); found != index_.end()) {
        cues_.set(found->second, record);
    } else {
        // Both indexes take cues_.size() before the append, which is the position the new record
        // is about to get. emplace leaves an existing trimmed name alone, so the earlier cue goes
        // on answering to it.
        index_.emplace(name, cues_.size());
        trimmed_index_.emplace(trimmed_text(name), cues_.size());
        cues_.append(name, record);
    }
    changed();
}

bool CueLibrary::remove_cue(std::string_view name) {
    // Only the exact name counts here, unlike in delete_cues: "pad" does not remove a cue stored
    // as " pad ".
    if (index_.find(name) == index_.end()) return false;
    cues_.keep_if([&](const PackedCues::Entry& entry) { return entry.name != name; });
    rebuild_index();
    changed();
    return true;
}

bool CueLibrary::select_cue(const std::string& cue_name, bool update_status) {
    const std::optional<std::string> key = cue_key_for(cue_name);
    // A cue whose stored name is nothing but blanks cannot be selected, even when it is found.
    if (!key || trimmed_text(*key).empty()) return false;
    const std::string& name = *key;
    // The library's own spelling is stored, not the one given: selecting "pad" may set " pad ".
    // rename_cue and delete_cues compare the selection with stored names exactly and depend on
    // this.
    selected_cue_name.set(name);
    if (update_status) status_.set("Selected cue: " + name);
    return true;
}

std::string CueLibrary::generate_auto_cue_name(const FixtureModel& fixture) const {
    // Collapsing removes the double blank that an empty look or color would leave. Index 0 with
    // graphic 12 and size 40 gives "F1", the look, the color, then "P12 S40".
    const std::string base = collapsed_cue_name(
        "F" + std::to_string(fixture.index + 1) + " " + std::string(summary_look(fixture.get("effect"))) + " " +
        std::string(summary_color(fixture.get("color"))) + " P" + std::to_string(fixture.get("graphic")) + " S" +
        std::to_string(fixture.get("size")));
    if (!has_cue(base)) return base;
    // Numbering starts at 2 because the bare name counts as the first; the loop ends because the
    // library holds finitely many names.
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!has_cue(candidate)) return candidate;
    }
}

CueOutcome CueLibrary::rename_cue(const std::string& old_name, const std::string& new_name) {
    if (trimmed_text(old_name).empty()) return {false, "Select a cue first."};
    const std::optional<std::string> found = cue_key_for(old_name);
    if (!found) return {false, "Cue '" + trimmed_text(old_name) + "' was not found."};
    const std::string old_key = *found;
    // Only the new name is collapsed, so renaming " B " to " B " is a real rename to "B", not an
    // unchanged name.
    const std::string new_key = collapsed_cue_name(new_name);
    if (new_key.empty()) return {false, "Cue name cannot be empty."};
    if (cue_name_length(new_key) > CUE_NAME_MAX_CHARACTERS) return {false, "Cue name is too long."};
    if (new_key != old_key && has_cue(new_key)) return {false, "A cue named '" + new_key + "' already exists."};
    if (new_key == old_key) {
        select_cue(old_key, false);
        return {true, "Cue name is unchanged."};
    }

    // The lookup cannot miss, as cue_key_for returned a name the library stores. The position
    // stays right through the steps below because a rename does not move the cue.
    const std::size_t position = index_.find(old_key)->second;
    // The entries that name the cue by the library's rule, found while the old name stands,
    // so an entry naming " B " (which fires B) follows B's new name too.
    std::vector<std::size_t> naming;
    // Without a playlist plugged in the pointer stays null and naming stays empty, so the later
    // loop over naming never dereferences it.
    Json* entries = playlist_entries ? &playlist_entries() : nullptr;
    if (entries) {
        *entries = clean_preview_playlist_entries(*entries);
        for (std::size_t i = 0; i < entries->size(); ++i) {
            if (cue_key_for((*entries)[i]["cue"].get<std::string>()) == old_key) naming.push_back(i);
        }
    }
    // An object record carries the name a second time, and both must agree. A record of another
    // type is left as it is, and only its entry is renamed.
    if (Json record = cues_.record(position); record.is_object()) {
        record["name"] = new_key;
        cues_.set(position, record);
    }
    cues_.rename(position, new_key);
    // The indexes still hold the old name until this runs; it comes before the selection moves, so
    // an observer of the selection can already look up the new name.
    rebuild_index();

    const int references = static_cast<int>(naming.size());
    for (std::size_t i : naming) (*entries)[i]["cue"] = new_key;
    if (selected_cue_name.get() == old_key) selected_cue_name.set(new_key);
    if (builder_cue_name.get() == old_key) builder_cue_name.set(new_key);
    changed();
    std::string message = "Renamed cue: " + old_key + " -> " + new_key;
    if (references > 0) message += " (" + std::to_string(references) + " playlist refs updated)";
    status_.set(message);
    return {true, "Cue renamed."};
}

CuesRemoved CueLibrary::delete_cues(const std::vector<std::string>& names) {
    std::vector<std::string> removed;
    std::unordered_set<std::string> gone;
    for (const std::string& given : names) {
        std::optional<std::string> name = cue_key_for(given);
        // Different spellings can lead to one cue: "pad" and " pad " may both resolve to " pad ",
        // which is then removed and counted once. Blank and unknown names are passed over without
        // failing the rest.
        if (trimmed_text(given).empty() || !name || gone.count(*name)) continue;
        gone.insert(*name);
        removed.push_back(std::move(*name));
    }
    if (removed.empty()) return {0, "No matching cues were selected."};

    // Which entries name a removed cue, by the library's rule, while the names still stand.
    Json cleaned = playlist_entries ? clean_preview_playlist_entries(playlist_entries()) : Json::array();
    // One flag per cleaned entry, matched by position, so cleaned must keep its order and size
    // until the entries are filtered below.
    std::vector<bool> entry_gone;
    for (const Json& entry : cleaned) {
        const auto key = cue_key_for(entry["cue"].get<std::string>());
        entry_gone.push_back(key && gone.count(*key) > 0);
    }

    cues_.keep_if([&](const PackedCues::Entry& entry) { return !gone.count(entry.name); });
    // Needed after any removal, since later cues move up: with position 1 of four gone, positions
    // 2 and 3 become 1 and 2.
    rebuild_index();

    int references = 0;
    if (playlist_entries) {
        Json remaining = Json::array();
        for (std::size_t i = 0; i < cleaned.size(); ++i) {
            if (entry_gone[i]) {
                ++references;
            } else {
                remaining.push_back(std::move(cleaned[i]));
            }
        }
        playlist_entries() = std::move(remaining);
    }
    if (gone.count(selected_cue_name.get())) selected_cue_name.set("");
    if (gone.count(builder_cue_name.get())) builder_cue_name.set("New Cue");
    changed();

    const std::string refs = references > 0 ? " (" + std::to_string(references) + " playlist refs removed)" : "";
    if (removed.size() == 1) {
        status_.set("Deleted cue: " + removed.front() + refs);
    } else {
        status_.set("Deleted " + std::to_string(removed.size()) + " cues" + refs);
    }
    return {static_cast<int>(removed.size()), "Cue(s) deleted."};
}

int CueLibrary::clone_fixture_cue_data(int source_index, int destination_index) {
    if (!valid_fixture_index(source_index) || !valid_fixture_index(destination_index)) return 0;
    if (source_index == destination_index) return 0;
    int count = 0;
    for (std::size_t position = 0; position < cues_.size(); ++position) {
        Json record = cues_.record(position);
        if (!record.is_object()) continue;
        const auto found = record.find("fixture_snapshots");
        if (found == record.end() || !found->is_array()) continue;
        Json& snapshots = *found;
        const Json* source = nullptr;
        for (const Json& element : snapshots) {
            if (snapshot_fixture_index(element) == source_index) source = &element;  // the last one counts
        }
        if (!source) continue;
        // A copy, because source points into the array that is changed below, and push_back may
        // move its elements.
        Json copy = *source;
        copy["index"] = destination_index;
        // Every element of the destination becomes the copy: recall applies them all,
        // so one left behind would undo the clone.
        bool placed = false;
        bool differs = false;
        for (Json& element : snapshots) {
            if (snapshot_fixture_index(element) != destination_index) continue;
            placed = true;
            if (element != copy) {
                element = copy;
                differs = true;
            }
        }
        if (!placed) {
            snapshots.push_back(std::move(copy));
            differs = true;
        }
        // A cue whose destination already equals the source is neither rewritten nor counted, so
        // repeating a clone returns 0 and saves nothing.
        if (!differs) continue;
        cues_.set(position, record);
        ++count;
    }
    if (count > 0) changed();
    return count;
}

CueLibrary::ChangeBatch::ChangeBatch(CueLibrary& library) : library_(library) {
    ++library_.batch_depth_;
}

CueLibrary::ChangeBatch::~ChangeBatch() {
    // An inner batch only lowers the depth, say from 2 to 1; the changed flag stays set for the
    // outermost one to act on.
    if (--library_.batch_depth_ > 0 || !library_.batch_changed_) return;
    library_.batch_changed_ = false;
    // A destructor must not throw: a failure is logged, and the next change saves again.
    ignoring_failures([&] {
        library_.library_changed.emit();
        library_.save_session_cues(true);
    });
}

void CueLibrary::changed() {
    if (batch_depth_ > 0) {
        batch_changed_ = true;
        // The change is counted at once even though its save waits, so a save already running
        // cannot pass for one that includes it.
        unsaved_changes_ = true;
        ++change_count_;
        return;
    }
    unsaved_changes_ = true;
    ++change_count_;
    library_changed.emit();
    save_session_cues(true);
}

// Swaps in the whole library without announcing or saving it.
void CueLibrary::replace_library(PackedCues cues) {
    // A save of the library being replaced still running reports on its own, and no
    // longer counts once it ends: the interface thread does not wait for it.
    ++library_generation_;
    ++change_count_;
    cues_ = std::move(cues);
    rebuild_index();
    // The records replaced are freed in thousands of small pieces (13 MB at 5,000
    // full-state cues) that the allocator would keep; handing them back is quick.
    ::malloc_trim(0);
}

void CueLibrary::rebuild_index() {
    index_.clear();
    trimmed_index_.clear();
    index_.reserve(cues_.size());
    std::size_t position = 0;
    for (const PackedCues::Entry& entry : cues_.entries()) {
        // Positions follow library order, so this must run again whenever entries are removed,
        // renamed or replaced as a whole.
        index_.emplace(entry.name, position);
        trimmed_index_.emplace(trimmed_text(entry.name), position);  // the first of a trimmed name answers
        ++position;
    }
}

}  // namespace orvane
