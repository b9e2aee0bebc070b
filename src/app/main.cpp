// The console's entry point.
#include "core/last_resort.h"
#include "ui/close_signals.h"
#include "ui/launch.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    orvane::catch_close_signals();
    orvane::last_resort::install_crash_handlers();
    orvane::LaunchHooks hooks;
    hooks.window_shown = [](orvane::MainWindow& window) { orvane::close_on_signals(window); };
    return orvane::run_console(argc, argv, hooks);
}
