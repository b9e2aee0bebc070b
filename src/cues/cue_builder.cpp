/*
 * Turns the cue builder's form into fixture values and into records of the cue library. Applying a
 * record builds a base and an alternate set of values and gives each target fixture one of them
 * without sending; preview puts a frame hold around that and sends at its end. Update and import
 * group their library writes in a change batch. Loading goes the other way, from a library record
 * into the form, and results reach the operator through dialogs or the shared status text.
 */
#include "cues/cue_builder.h"

#include <exception>
#include <filesystem>

#include "core/text.h"
#include "cues/cue_enable_send.h"
#include "cues/cue_form_rules.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"

namespace orvane {

// The class must declare form before help: members are initialised in declaration order, and help
// takes its first text from form.
CueBuilder::CueBuilder(CueLibrary& library, Fixtures& fixtures, ProfileGates& profile, OutputEngine& output,
                       Dialogs& dialogs, Observable<std::string>& status)
    : form(library.builder_cue_name),
      help(form.help_text()),
      library_(library),
      fixtures_(fixtures),
      profile_(profile),
      output_(output),
      dialogs_(dialogs),
      status_(status) {
    form.look.watch([this](const std::string&) { help.set(form.help_text()); });
}

bool CueBuilder::apply_cue_data(const Json& record, const ApplyCueOptions& options) {
    if (!record.is_object()) return false;
    // Comes before build_from_data, which also takes the form and so finds the record already
    // shown there.
    if (options.update_form) form.set_form(record);
    const CueValues values = build_from_data(record, form);
    // The record's own apply_to wins; the form's choice counts only when the record has no such
    // key.
    const auto apply_to = record.find("apply_to");
    std::vector<CueTarget> targets =
        target_fixtures_for_mode(trimmed_text(apply_to != record.end() ? text_of(*apply_to) : form.apply_to.get()));
    // A mode that names no target falls back to the whole rig, so the cue still acts.
    if (targets.empty()) targets = target_fixtures_for_mode("All");
    // Nothing is sent or refreshed per fixture: the previews, info and highlights follow once
    // after the loop, and sending is left to the caller.
    const ApplyOptions how{.send = false,
                           .respect_locks = library_.cue_respect_locks.get(),
                           .suppress_propagation = options.suppress_links,
                           .refresh_ui = false,
                           .ui_feedback = options.refresh_ui};
    for (const CueTarget& target : targets) {
        FixtureModel& fixture = fixtures_[static_cast<std::size_t>(target.fixture)];
        fixture.apply(target.variant == CueVariant::base ? values.base : values.alternate, how);
    }
    if (options.refresh_ui) {
        profile_.refresh_previews();
        profile_.refresh_info();
        profile_.update_highlights();
    }
    return true;
}

Json CueBuilder::named_form_record(std::string& name, const char* blank_name) const {
    name = trimmed_text(form.name.get());
    if (name.empty()) name = blank_name;
    Json record = form.form_data();
    record["name"] = name;
    return record;
}

void CueBuilder::preview() {
    // Lives to the end of the function, so it covers the changes to every target and the send that
    // follows them.
    const OutputEngine::FrameHold hold(output_);
    apply_cue_data(form.form_data(), {.refresh_ui = true, .update_form = false, .suppress_links = false});
    std::string name = trimmed_text(form.name.get());
    cue_enable_send(output_, status_, "Cue preview: " + (name.empty() ? std::string("Untitled") : name));
}

void CueBuilder::save_new() {
    std::string name;
    Json record = named_form_record(name, "Untitled Cue");
    // The name is already trimmed or defaulted here, so a second save from a blank form asks about
    // "Untitled Cue".
    if (library_.has_cue(name) && !dialogs_.ask_yes_no("Save Cue", "A cue named '" + name + "' exists. Replace it?"))
        return;
    library_.store_cue(name, std::move(record));
    status_.set(library_.file_saved() ? "Saved cue: " + name
                                      : "Captured cue: " + name + " (held in memory, NOT SAVED to the cue file)");
}

void CueBuilder::update_selected(const std::string& selected) {
    std::string name;
    Json record = named_form_record(name, "Untitled Cue");
    CueLibrary::ChangeBatch batch(library_);
    // A new name moves the cue to the end; references in the playlist stay (rename is
    // the operation that carries them along).
    if (!selected.empty() && selected != name) library_.remove_cue(selected);
    library_.store_cue(name, std::move(record));
}

void CueBuilder::delete_selected(const std::string& selected) {
    if (selected.empty()) return;
    library_.remove_cue(selected);
}

void CueBuilder::load_selected_to_form(const std::string& name) {
    const std::optional<Json> cue = library_.find_cue(name);
    if (!cue) return;
    if (!cue->is_object()) {
        status_.set("Cue '" + name + "' has invalid data and cannot be loaded into editor.");
        return;
    }
    try {
        // An object can still hold members the form rejects; the exception becomes status text and
        // does not leave the handler.
        form.set_form(Json(*cue));
    } catch (const std::exception& e) {
        status_.set("Cue load error for '" + name + "': " + e.what());
    }
}

std::string CueBuilder::dialog_folder() const {
    const std::string& file = library_.library_file();
    if (!file.empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        // With the error code passed in, a folder that cannot be reached answers false instead of
        // throwing, and the dialog opens in the configs folder.
        if (std::filesystem::is_directory(folder, ec)) return folder.string();
    }
    return configs_dir();
}

bool CueBuilder::export_cues() {
    const auto path =
        dialogs_.save_file("Export Cues", dialog_folder(), CUE_EXPORT_FILE_NAME, CUE_EXPORT_FILE_TYPES, ".json");
    if (!path || path->empty()) return false;
    std::string error;
    if (!write_json_atomic(*path, library_.records(), &error, false, CUE_FILE_MAX_BYTES)) {
        dialogs_.error("Export Cues", error);
        return false;
    }
    return true;
}

bool CueBuilder::import_cues() {
    const auto path = dialogs_.open_file("Import Cues", dialog_folder(), CUE_FILE_TYPES);
    if (!path || path->empty()) return false;
    std::string error;
    const std::optional<Json> content = read_json_file(*path, &error, CUE_FILE_MAX_BYTES);
    if (!content) {
        dialogs_.error("Import Cues", error);
        return false;
    }
    if (!content->is_object()) {
        dialogs_.error("Import Cues", "Cue file must contain a JSON object.");
        return false;
    }
    // Reached only once the file is read and known to be an object, so a refusal above leaves the
    // library as it was.
    CueLibrary::ChangeBatch batch(library_);
    for (const auto& [name, record] : content->items()) library_.store_cue(name, record);
    return true;
}

}  // namespace orvane
