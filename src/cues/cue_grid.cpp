#include "cues/cue_grid.h"

#include <algorithm>
#include <exception>

#include "core/constants.h"
#include "core/text.h"
#include "cues/cue_enable_send.h"

namespace orvane {

CueGrid::CueGrid(CueLibrary& library, CueBuilder& builder, Fixtures& fixtures, ProfileGates& profile,
                 OutputEngine& output, Dialogs& dialogs, Observable<std::string>& status)
    : library_(library),
      builder_(builder),
      fixtures_(fixtures),
      profile_(profile),
      output_(output),
      dialogs_(dialogs),
      status_(status) {}

void CueGrid::fire_cue(const std::string& name, bool playlist_mode) {
    if (!playlist_mode) library_.select_cue(name, false);
    const Json* found = library_.find_cue(name);
    if (!found || !found->is_object()) {
        status_.set("Cue '" + name + "' has invalid data and cannot be fired.");
        return;
    }
    // A copy: what the recall sets off may change the library under it.
    const Json cue = *found;
    try {
        if (playlist_mode) {
            if (library_.apply_cue_snapshot(cue, name, true)) return;
            builder_.apply_cue_data(cue, {.refresh_ui = false, .update_form = false, .suppress_links = true});
            output_.send_now_if_live();
            return;
        }
        if (library_.apply_cue_snapshot(cue, name)) return;
        builder_.apply_cue_data(cue, {.refresh_ui = true, .update_form = true, .suppress_links = false});
        builder_.form.name.set(name);  // the library's key names the cue, whatever the record says
        cue_enable_send(output_, status_, "Fired cue: " + name);
    } catch (const std::exception& e) {
        status_.set("Cue fire error for '" + name + "': " + e.what());
    }
}

void CueGrid::add_current_cue() {
    const int index = std::clamp(profile_.current_fixture_index(), 0, FIXTURE_COUNT - 1);
    const FixtureModel& fixture = fixtures_[static_cast<std::size_t>(index)];
    std::string name;
    if (library_.auto_name_cue.get()) {
        name = library_.generate_auto_cue_name(fixture);
    } else {
        const auto answer = dialogs_.ask_text("Add Cue", "Cue name:");
        if (!answer) return;
        name = trimmed_text(*answer);
        if (name.empty()) return;
    }
    library_.store_cue(name, library_.cue_from_current_state(name, fixture));
    library_.select_cue(name, false);
    status_.set(library_.file_saved() ? "Saved full-state cue from all fixtures: " + name
                                      : "Captured full-state cue from all fixtures: " + name +
                                            " (held in memory, NOT SAVED to the cue file)");
}

std::string CueGrid::selected_cue_name() const {
    const std::string& name = library_.selected_cue_name.get();
    return library_.has_cue(name) ? name : std::string();
}

void CueGrid::select_current_cue() {
    const std::vector<std::string> names = library_.cue_names();
    if (names.empty()) {
        dialogs_.info("Select Cue", "No saved cues are available to select.");
        return;
    }
    const std::string selected = selected_cue_name();
    library_.select_cue(selected.empty() ? names.front() : selected, true);
}

void CueGrid::rename_selected_cue() {
    const std::string selected = selected_cue_name();
    if (selected.empty()) {
        dialogs_.warning("Rename Cue", "Select a cue first.");
        return;
    }
    const auto answer = dialogs_.ask_text("Rename Cue", "New cue name:", selected);
    if (!answer) return;
    const CueOutcome outcome = library_.rename_cue(selected, *answer);
    if (!outcome.ok) dialogs_.warning("Rename Cue", outcome.message);
}

void CueGrid::delete_selected_cue() {
    const std::string selected = selected_cue_name();
    if (selected.empty()) {
        dialogs_.warning("Delete Cue", "Select a cue first.");
        return;
    }
    if (!dialogs_.ask_yes_no("Delete Cue", "Delete cue '" + selected + "'?")) return;
    const CuesRemoved removed = library_.delete_cues({selected});
    if (removed.count == 0) dialogs_.warning("Delete Cue", removed.message);
}

}  // namespace orvane
