// The whole console, as its entry point runs it, for the shutdown tests: armed to
// 127.0.0.1 at the port given, and, unless told to wait for a signal, crashing on purpose
// once lit frames flow. Test-only: nothing in the console can make it crash.
//
//   orvane_console_harness <port> wait|segv|abort|bus|fpe|throw
#include <signal.h>

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/app.h"
#include "core/last_resort.h"
#include "ui/qt/close_signals.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

volatile int zero = 0;
int* volatile nowhere = nullptr;

void crash(const std::string& how) {
    if (how == "segv") *nowhere = 1;
    if (how == "abort") std::abort();
    if (how == "bus") ::raise(SIGBUS);
    if (how == "fpe") std::printf("%d\n", 12345 / zero);
    if (how == "throw") throw std::runtime_error("uncaught on purpose");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <port> wait|segv|abort|bus|fpe|throw\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string how = argv[2];
    orvane::catch_close_signals();
    orvane::last_resort::install_crash_handlers();
    orvane::LaunchHooks hooks;
    hooks.app_made = [port](orvane::App& app) {
        app.output.target_ip.set("127.0.0.1");
        app.output.sender.port = port;
        // No MIDI layer: its start-up connection to a busy JACK server holds the interface
        // thread, and with it the crash timer and the close, for seconds.
        app.midi.use_backend(nullptr);
    };
    hooks.window_shown = [how](orvane::MainWindow& window) {
        orvane::close_on_signals(window);
        orvane::App& app = window.app();
        app.finish_file_work();  // the start-up files are in before the harness acts
        app.output.target_ip.set("127.0.0.1");  // whatever the start-up configuration said
        app.output.start_output();
        app.output.toggle_arm();
        // Past the master ramp-in, so the frames carry light when the crash comes.
        if (how != "wait") QTimer::singleShot(600, [how] { crash(how); });
    };
    return orvane::run_console(argc, argv, hooks);
}
