// The console's entry point.
#include <QStringList>
#include <string>

#include "console/app.h"
#include "core/guarded.h"
#include "core/last_resort.h"
#include "core/realtime_start.h"
#include "ui/qt/close_signals.h"
#include "ui/qt/instance_guard.h"
#include "ui/qt/instance_lock.h"
#include "ui/shell/command_line.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

QStringList arguments_of(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the display, the lock or the network: --help and --version only print.
    // Reading the arguments touches no file, so it may come before the right is dropped.
    const orvane::CommandLine command = orvane::read_command_line(arguments_of(argc, argv));
    if (command.action != orvane::CommandLine::Action::run) return orvane::answer_command_line(command);
    // While the process may still hold the right the package grants it: the launcher
    // thread takes its priority and every capability is dropped, before any file is read
    // or the display opened.
    const orvane::realtime::StartUp realtime = orvane::realtime::start_up();
    orvane::log_note(orvane::realtime::start_up_text(realtime));
    orvane::catch_close_signals();
    orvane::last_resort::install_crash_handlers();
    // Before the App, the window or any file: one console per user.
    orvane::InstanceLock lock;
    if (lock.state() == orvane::InstanceLock::State::elsewhere) return orvane::tell_running_copy(argc, argv, lock);
    orvane::LaunchHooks hooks;
    hooks.main_config = command.main_config;
    hooks.window_shown = [&lock](orvane::MainWindow& window) {
        orvane::close_on_signals(window);
        orvane::answer_front_requests(lock, &window);
        orvane::tell_if_unguarded(lock, window.app().status);
    };
    return orvane::run_console(argc, argv, hooks);
}
