#pragma once
// The common ending of every manual look and cue recall, and the global zero-motion
// action.
#include <string>

namespace orvane {

class App;

// Sends the new state at once when armed and running; otherwise says what is missing.
void cue_enable_send(App& app, const std::string& message);

// Stops all motion on all fixtures (locks respected), then ends like a look.
void zero_motion(App& app);

}  // namespace orvane
