// The console exactly as the entry point runs it, with the MIDI ports of its main
// configuration on a JACK server, measuring how long the interface thread is held while
// the MIDI layer loads and the last ports reconnect: a 1 ms heartbeat on the interface
// thread from the window's showing for 4 s, whose longest gaps are printed ("gap_ms"
// lines, the longest first), and whether the input connected. Run it with HOME set to a
// fresh folder whose main configuration names the ports, in a loopback-only namespace.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "console/app.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

class Heartbeat : public QObject {
public:
    Heartbeat(QObject* parent, orvane::App& app) : QObject(parent), app_(app) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] { beat(); });
        last_ = started_ = Clock::now();
        timer_.start();
    }

private:
    void beat() {
        const Clock::time_point now = Clock::now();
        gaps_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
        if (now - started_ < std::chrono::seconds(4)) return;
        timer_.stop();
        std::sort(gaps_.rbegin(), gaps_.rend());
        for (std::size_t i = 0; i < std::min<std::size_t>(5, gaps_.size()); ++i) std::printf("gap_ms %.2f\n", gaps_[i]);
        std::printf("midi_input_open %d\n", app_.midi.midi_in_port ? 1 : 0);
        std::fflush(stdout);
        QApplication::quit();
    }

    orvane::App& app_;
    QTimer timer_;
    Clock::time_point started_, last_;
    std::vector<double> gaps_;
};

orvane::App* made = nullptr;

}  // namespace

int main(int argc, char** argv) {
    orvane::LaunchHooks hooks;
    hooks.app_made = [](orvane::App& app) {
        app.output.target_ip.set("127.0.0.1");
        app.update.update_base_url.set("http://127.0.0.1:9");  // the automatic check stays on loopback
        made = &app;
    };
    hooks.window_shown = [](orvane::MainWindow& window) { new Heartbeat(&window, *made); };
    return orvane::run_console(argc, argv, hooks);
}
