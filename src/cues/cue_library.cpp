#include "cues/cue_library.h"

namespace orvane {

// The session cues file arrives with the cue issues.
void CueLibrary::load_session_cues(bool) {}
void CueLibrary::save_session_cues(bool) {}

}  // namespace orvane
