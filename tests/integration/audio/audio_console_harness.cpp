// The whole console listening to a JACK client, armed to 127.0.0.1 at the port given,
// and steered by lines on its standard input, for the tests whose audio server dies:
//   input TEXT   picks another input, as the Settings' combo does
//   space        presses Space on the main window
//   close        closes the main window as a close request from outside does (no
//                question while armed: no one is there to answer it)
//
//   orvane_audio_console_harness <port> <jack client to listen to> [strobe]
// With "strobe" the first fixture's strobe pulses on low-band peaks instead of the
// sound-random looks (the onset benchmark reads it on the wire); "idle" listens to
// nothing (the benchmark's baseline). The strobe's slot is printed first.
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/app.h"
#include "ui/qt/close_signals.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

void follow_commands(orvane::MainWindow& window) {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (got <= 0) {
            notifier->setEnabled(false);
            return;
        }
        std::string text(buffer, static_cast<std::size_t>(got));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.rfind("input ", 0) == 0) window.app().audio.preview_playlist_audio_input.set(text.substr(6));
        if (text == "space") {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
            QApplication::sendEvent(&window, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
            QApplication::sendEvent(&window, &release);
        }
        if (text == "close") {
            window.setProperty(orvane::CLOSING_ON_SIGNAL, true);
            window.close();
        }
    });
}

void pulse_strobe_on_low_peaks(orvane::App& app) {
    orvane::FixtureModel& first = app.fixtures[0];
    first.set("strobe", 200);
    orvane::EffectAutoConfig& strobe = app.triggers.effect_trigger_auto.ensure_effect_auto_config(0, "strobe");
    strobe.mode.set("peak");
    strobe.peak_band.set("low");
    for (const orvane::ChannelEntry& entry : app.profile.current_map()) {
        if (entry.key == "strobe") std::printf("strobe-slot %d\n", first.start() - 1 + entry.offset);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <port> <jack client>\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string source = argv[2];
    const std::string mode = argc > 3 ? argv[3] : "";
    orvane::LaunchHooks hooks;
    hooks.app_made = [port, source](orvane::App& app) {
        app.output.target_ip.set("127.0.0.1");
        app.output.sender.port = port;
        // No MIDI layer: its own JACK connection is not what these tests are about.
        app.midi.use_backend(nullptr);
    };
    hooks.window_shown = [source, mode](orvane::MainWindow& window) {
        orvane::App& app = window.app();
        app.finish_file_work();  // the start-up files are in before the harness acts
        app.output.target_ip.set("127.0.0.1");
        // The number is stale on purpose: the name finds the client.
        app.audio.preview_playlist_audio_input.set("0: " + source);
        if (mode == "strobe") {
            pulse_strobe_on_low_peaks(app);
        } else if (mode != "idle") {
            app.sound.randomize_effect_sound.set(true);
        }
        app.output.start_output();
        app.output.toggle_arm();
        follow_commands(window);
        std::printf("ready\n");
        std::fflush(stdout);
    };
    return orvane::run_console(argc, argv, hooks);
}
