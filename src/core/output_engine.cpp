#include "core/output_engine.h"

#include "core/app.h"

namespace orvane {

OutputEngine::OutputEngine(App& app) : start_time(app.scheduler.wall_time()), app_(app) {}

// The transmitter and the frame loop arrive with the output issue; until then nothing
// leaves the console.
void OutputEngine::send_once(bool) {}
void OutputEngine::start_output() {}
void OutputEngine::stop_output() {}
void OutputEngine::blackout_frames() {}
void OutputEngine::toggle_arm() {}
void OutputEngine::panic() {}
void OutputEngine::refresh_monitor() {}

}  // namespace orvane
