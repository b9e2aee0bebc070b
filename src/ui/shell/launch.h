#pragma once
// The console's whole life in one call: engine, window, start-up, event loop, shutdown.
// The entry point runs it as is; measuring programs hook in at two moments.
#include <functional>
#include <string>

namespace orvane {

class App;
class MainWindow;

struct LaunchHooks {
    // Right after the App exists, before anything can send (tests point the target here).
    std::function<void(App&)> app_made;
    // Right after the main window was shown for the first time.
    std::function<void(MainWindow&)> window_shown;
    // The main configuration to start with (--config); empty for the usual one.
    std::string main_config;
};

int run_console(int argc, char** argv, const LaunchHooks& hooks = {});

}  // namespace orvane
