#pragma once
// The common ending of every manual look and cue recall, and the global zero-motion
// action.
#include <string>

#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/output_engine.h"

namespace orvane {

// Sends the new state at once when armed and running; otherwise says what is missing.
void cue_enable_send(OutputEngine& output, Observable<std::string>& status, const std::string& message);

// Stops all motion on all fixtures (locks respected), then ends like a look.
void zero_motion(Fixtures& fixtures, OutputEngine& output, Observable<std::string>& status);

}  // namespace orvane
