#pragma once
// The cue library and the settings of cue capture and recall.
#include <string>

#include "core/json.h"
#include "core/observable.h"

namespace orvane {

class CueLibrary {
public:
    void load_session_cues(bool silent);
    void save_session_cues(bool silent);

    // Cue name -> cue record, in the operator's order.
    Json cues = Json::object();
    Observable<bool> cue_respect_locks{true};
    Observable<std::string> selected_cue_name{""};
    Observable<bool> show_cue_builder_tab{false};
    Observable<bool> auto_name_cue{false};
    Observable<bool> clone_copy_cue_data{false};
    Observable<std::string> session_cues_file_path{""};
};

}  // namespace orvane
