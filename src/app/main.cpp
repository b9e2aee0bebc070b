// The console's entry point.
#include "core/last_resort.h"
#include "ui/qt/close_signals.h"
#include "ui/qt/instance_guard.h"
#include "ui/qt/instance_lock.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

int main(int argc, char** argv) {
    orvane::catch_close_signals();
    orvane::last_resort::install_crash_handlers();
    // Before the App, the window or any file: one console per user.
    orvane::InstanceLock lock;
    if (lock.state() == orvane::InstanceLock::State::elsewhere) return orvane::tell_running_copy(argc, argv, lock);
    orvane::LaunchHooks hooks;
    hooks.window_shown = [&lock](orvane::MainWindow& window) {
        orvane::close_on_signals(window);
        orvane::answer_front_requests(lock, &window);
    };
    return orvane::run_console(argc, argv, hooks);
}
