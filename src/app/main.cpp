// The console's entry point.
#include "core/guarded.h"
#include "core/last_resort.h"
#include "core/realtime_start.h"
#include "ui/qt/close_signals.h"
#include "ui/qt/instance_guard.h"
#include "ui/qt/instance_lock.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

int main(int argc, char** argv) {
    // First of all, while the process may still hold the right the package grants it:
    // the launcher thread takes its priority and every capability is dropped, before any
    // file is read or the display opened.
    const orvane::realtime::StartUp realtime = orvane::realtime::start_up();
    orvane::log_note(orvane::realtime::start_up_text(realtime));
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
