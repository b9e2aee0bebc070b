#pragma once
// Firing cues, the one routine the grid, the cue player, the playlist and MIDI share,
// and the grid's commands: add the current state, select, rename and delete.
#include <string>

#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "cues/cue_builder.h"
#include "cues/cue_library.h"

namespace orvane {

// True when no cue has that name, or the operator agrees to replace it.
bool may_replace(const CueLibrary& library, Dialogs& dialogs, const std::string& title, const std::string& name);

class CueGrid {
public:
    CueGrid(CueLibrary& library, CueBuilder& builder, Fixtures& fixtures, ProfileGates& profile, OutputEngine& output,
            Dialogs& dialogs, Observable<std::string>& status);
    CueGrid(const CueGrid&) = delete;
    CueGrid& operator=(const CueGrid&) = delete;

    // Recalls the cue's snapshots, or its form fields when it has none. playlist_mode:
    // no selection, no form update, no links, no message but a refusal, one silent frame
    // when live.
    void fire_cue(const std::string& name, bool playlist_mode = false);
    // "Add Current To Cues": the full state under a name asked for (or made up).
    void add_current_cue();

    // The cue fired last, from any path; empty before the first.
    Observable<std::string> last_fired_cue{""};

    // The selected name when it is a cue of the library, else empty.
    std::string selected_cue_name() const;
    void select_current_cue();
    void rename_selected_cue();
    void delete_selected_cue();

private:
    void show_fast_recall();

    CueLibrary& library_;
    CueBuilder& builder_;
    Fixtures& fixtures_;
    ProfileGates& profile_;
    OutputEngine& output_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
};

}  // namespace orvane
