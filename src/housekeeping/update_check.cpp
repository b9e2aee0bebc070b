#include "housekeeping/update_check.h"

namespace orvane {

// The manifest request arrives with the update check issue.
void UpdateCheck::check_for_updates(bool) {}

}  // namespace orvane
