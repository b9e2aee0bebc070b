#pragma once
// The cue builder without its page: the form, the rule that puts a form cue on the rig,
// and what the page's buttons and list do, so the grid, the playlist and MIDI fire form
// cues with no window shown.
#include <string>

#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "cues/cue_form.h"
#include "cues/cue_library.h"

namespace orvane {

struct ApplyCueOptions {
    bool refresh_ui = true;       // per-channel feedback, then previews, info and highlights
    bool update_form = false;     // the form shows the record first
    bool suppress_links = false;  // linked fixtures do not follow
};

inline constexpr const char* CUE_EXPORT_FILE_TYPES = "Cue JSON (*.json)";
inline constexpr const char* CUE_EXPORT_FILE_NAME = "cues_export.json";

class CueBuilder {
public:
    CueBuilder(CueLibrary& library, Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Dialogs& dialogs,
               Observable<std::string>& status);
    CueBuilder(const CueBuilder&) = delete;
    CueBuilder& operator=(const CueBuilder&) = delete;

    // Puts a form cue on the fixtures its "Apply To" names; false for a record that is
    // no object. Effect switches and the grand master stay as they are.
    bool apply_cue_data(const Json& record, const ApplyCueOptions& options = {});

    // The buttons. selected is the name chosen in the page's list (empty: none).
    void preview();
    void save_new();
    void update_selected(const std::string& selected);
    void delete_selected(const std::string& selected);
    void load_selected_to_form(const std::string& name);
    // False when cancelled or refused; a refusal shows its reason and changes nothing.
    bool import_cues();
    bool export_cues();

    CueForm form;
    // The hint for the look type now chosen.
    Observable<std::string> help;

private:
    Json named_form_record(std::string& name, const char* blank_name) const;
    std::string dialog_folder() const;

    CueLibrary& library_;
    Fixtures& fixtures_;
    ProfileGates& profile_;
    OutputEngine& output_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
};

}  // namespace orvane
