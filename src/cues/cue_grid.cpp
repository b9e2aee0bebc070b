/*
 * Carries out the cue commands: firing, adding, selecting, renaming and deleting. Firing fetches
 * the record from the library, tries it as a snapshot and otherwise applies it through the
 * builder, then records the name in last_fired_cue. Selecting, renaming and deleting first resolve
 * the selection through selected_cue_name, and the library makes the actual change. Results reach
 * the user through the status text or a dialog.
 */
#include "cues/cue_grid.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "core/constants.h"
#include "core/text.h"
#include "cues/cue_enable_send.h"

namespace orvane {

// The question is asked only when the name is taken; a free name returns true without a dialog.
bool may_replace(const CueLibrary& library, Dialogs& dialogs, const std::string& title, const std::string& name) {
    return !library.has_cue(name) || dialogs.ask_yes_no(title, "A cue named '" + name + "' exists. Replace it?");
}

CueGrid::CueGrid(CueLibrary& library, CueBuilder& builder, Fixtures& fixtures, ProfileGates& profile,
                 OutputEngine& output, Dialogs& dialogs, Observable<std::string>& status)
    : library_(library),
      builder_(builder),
      fixtures_(fixtures),
      profile_(profile),
      output_(output),
      dialogs_(dialogs),
      status_(status) {}

// Playlist mode leaves the selection and the form alone and suppresses links, so a running
// playlist does not disturb what is being edited. Outside it, the cue is selected before its
// record is checked, so the selection call is made even for a cue that then fails to fire.
void CueGrid::fire_cue(const std::string& name, bool playlist_mode) {
    if (!playlist_mode) library_.select_cue(name, false);
    std::optional<Json> found = library_.find_cue(name);
    if (!found || !found->is_object()) {
        status_.set("Cue '" + name + "' has invalid data and cannot be fired.");
        return;
    }
    // Decoded, the record is the recall's own: what the recall sets off may change the
    // library under it.
    const Json cue = std::move(*found);
    // The stream sees the cue whole or not at all.
    const OutputEngine::FrameHold hold(output_);
    // The hold is declared outside the try, so it lasts through the early returns and the catch
    // block and ends when the function does.
    try {
        if (playlist_mode) {
            // A false result means the snapshot recall did not take the record, and the builder
            // applies it instead. Only that route needs the explicit send below.
            if (!library_.apply_cue_snapshot(cue, name, true)) {
                builder_.apply_cue_data(cue, {.refresh_ui = false, .update_form = false, .suppress_links = true});
                output_.send_now_if_live();
            }
            // Both playlist routes need this: the builder was told not to refresh the controls,
            // and the snapshot ran in its fast mode.
            show_fast_recall();
            last_fired_cue.set(name);
            return;
        }
        if (library_.apply_cue_snapshot(cue, name)) {
            last_fired_cue.set(name);
            return;
        }
        builder_.apply_cue_data(cue, {.refresh_ui = true, .update_form = true, .suppress_links = false});
        // This must follow apply_cue_data, which updates the form and could otherwise leave the
        // record's own name in the field.
        builder_.form.name.set(name);  // the library's key names the cue, whatever the record says
        cue_enable_send(output_, status_, "Fired cue: " + name);
        last_fired_cue.set(name);
    } catch (const std::exception& e) {
        // last_fired_cue is set after the recall steps, so a recall that throws leaves it naming
        // the earlier cue.
        status_.set("Cue fire error for '" + name + "': " + e.what());
    }
}

void CueGrid::show_fast_recall() {
    // The fast path skips each channel's feedback (controllers, highlights at every key);
    // the controls still show what the recall wrote, in one pass, and the previews follow
    // once the step is over.
    for (FixtureModel& fixture : fixtures_) fixture.show_all();
    profile_.update_highlights();
    profile_.schedule_preview_refresh();
}

void CueGrid::add_current_cue() {
    // The clamp keeps the subscript below within the fixtures: an index of -1 would use the first
    // one.
    const int index = std::clamp(profile_.current_fixture_index(), 0, FIXTURE_COUNT - 1);
    const FixtureModel& fixture = fixtures_[static_cast<std::size_t>(index)];
    std::string name;
    // A generated name skips both the prompt and the question about replacing a cue.
    if (library_.auto_name_cue.get()) {
        name = library_.generate_auto_cue_name(fixture);
    } else {
        const auto answer = dialogs_.ask_text("Add Cue", "Cue name:");
        if (!answer) return;
        // Trimming comes before the empty test and the replace check, so " Intro " is compared and
        // stored as "Intro". Cancelling, a blank name or a refused replacement ends the command
        // with nothing stored.
        name = trimmed_text(*answer);
        if (name.empty()) return;
        if (!may_replace(library_, dialogs_, "Add Cue", name)) return;
    }
    // The cue is stored before it is selected, so the selection names a cue the library already
    // holds. file_saved is asked last so that the message reflects this store.
    library_.store_cue(name, library_.cue_from_current_state(name, fixture));
    library_.select_cue(name, false);
    status_.set(library_.file_saved() ? "Saved full-state cue from all fixtures: " + name
                                      : "Captured full-state cue from all fixtures: " + name +
                                            " (held in memory, NOT SAVED to the cue file)");
}

std::string CueGrid::selected_cue_name() const {
    const std::string& name = library_.selected_cue_name.get();
    // The selected name may belong to a cue that no longer exists. It is then returned as empty,
    // which the callers treat as no selection.
    return library_.has_cue(name) ? name : std::string();
}

void CueGrid::select_current_cue() {
    const std::vector<std::string> names = library_.cue_names();
    if (names.empty()) {
        dialogs_.info("Select Cue", "No saved cues are available to select.");
        return;
    }
    const std::string selected = selected_cue_name();
    // Without a valid selection the first listed cue is taken; the empty list was handled above,
    // so front() has an element to return.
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
    // The answer is passed on as typed. The library decides whether the new name is acceptable and
    // supplies the message shown on refusal; success shows no dialog here.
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
    // The removal count, not the confirmation, decides the outcome: a count of 0 shows the
    // library's reason.
    const CuesRemoved removed = library_.delete_cues({selected});
    if (removed.count == 0) dialogs_.warning("Delete Cue", removed.message);
}

}  // namespace orvane
