// The console as the entry point runs it, on the cue library in $HOME (see
// cue_library_probe make), streaming to a receiver on 127.0.0.1. For each operation
// (a capture with an automatic name, Refresh Grid, a fire from the grid, and with the Cue
// Player open its grid's rebuild and its update after a capture) it prints the
// distribution of (a) how long the interface thread is held: the operation and the event
// pass that lays out and paints what it changed, and (b) the time from a Space press
// posted right behind the operation to the first all-zero frame at the receiver.
// No assertion: a benchmark prints what it measured.
//
//   cue_stall_probe [repeats=15]
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/cues/cue_grid_page.h"
#include "ui/cues/cue_player_window.h"
#include "ui/host/commands.h"
#include "ui/host/popouts.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

using namespace orvane;
using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void print_row(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<std::size_t>(q * (values.size() - 1) + 0.5)]; };
    std::printf("%-34s n=%zu  p50 %8.1f  p90 %8.1f  p99 %8.1f  max %8.1f ms\n", what, values.size(), at(0.5), at(0.9),
                at(0.99), values.back());
}

// Notes when the first all-zero frame arrives after each mark.
class DarkWatch {
public:
    explicit DarkWatch(testing::ArtNetReceiver& receiver) : receiver_(receiver), thread_([this] { run(); }) {}
    ~DarkWatch() {
        stop_ = true;
        thread_.join();
    }
    void mark() {
        dark_at_ = 0;
        marked_ = true;
    }
    // ms since the clock's epoch of the first dark frame after the mark; 0 while none.
    long long dark_at() const { return dark_at_.load(); }

private:
    void run() {
        while (!stop_) {
            for (const auto& packet : receiver_.receive_raw(1, 20)) {
                if (!marked_ || packet.size() < 18) continue;
                const bool dark = std::all_of(packet.begin() + 18, packet.end(), [](std::uint8_t v) { return v == 0; });
                if (dark) {
                    dark_at_ =
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
                    marked_ = false;
                }
            }
        }
    }
    testing::ArtNetReceiver& receiver_;
    std::atomic<bool> stop_{false}, marked_{false};
    std::atomic<long long> dark_at_{0};
    std::thread thread_;
};

void settle(int passes = 3) {
    for (int i = 0; i < passes; ++i) QApplication::processEvents();
}

void wait_ms(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Operation {
    const char* name;
    std::function<void()> run;
};

void measure(App& app, MainWindow& window, DarkWatch& dark, const Operation& op, int repeats) {
    std::vector<double> held, to_dark;
    for (int r = 0; r < repeats; ++r) {
        if (!app.output.armed().get()) app.output.toggle_arm();
        app.cue_grid.fire_cue(app.cues.cue_names().front());
        wait_ms(350);  // past the arming's master ramp: lit frames flow
        const auto start = Clock::now();
        op.run();
        settle(1);
        held.push_back(ms_between(start, Clock::now()));
        settle();

        // Space right behind the operation, as an operator's panic would come.
        if (!app.output.armed().get()) app.output.toggle_arm();
        app.cue_grid.fire_cue(app.cues.cue_names().back());
        wait_ms(350);
        QTimer::singleShot(0, &window, [&op] { op.run(); });
        dark.mark();
        const auto pressed = Clock::now();
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        while (dark.dark_at() == 0 && ms_between(pressed, Clock::now()) < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        const auto dark_time = Clock::time_point(std::chrono::microseconds(dark.dark_at()));
        to_dark.push_back(dark.dark_at() ? ms_between(pressed, dark_time) : 5000.0);
    }
    print_row((std::string(op.name) + ": interface held").c_str(), held);
    print_row((std::string(op.name) + ": Space to dark frame").c_str(), to_dark);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
    testing::ArtNetReceiver receiver;
    LaunchHooks hooks;
    hooks.app_made = [&receiver](App& app) {
        app.output.target_ip.set("127.0.0.1");
        app.output.sender.port = receiver.port();
        app.update.update_base_url.set("http://127.0.0.1:9");
    };
    hooks.window_shown = [&receiver, repeats](MainWindow& window) {
        QTimer::singleShot(500, &window, [&receiver, &window, repeats] {
            App& app = window.host().app;
            app.finish_file_work();  // the start-up files are in before the probe measures
            app.cues.auto_name_cue.set(true);
            app.output.start_output();
            window.notebook()->setCurrentWidget(window.cue_tab());
            settle();
            std::printf("%zu cues\n", app.cues.size());
            DarkWatch dark(receiver);
            auto* page = window.findChild<CueGridPage*>();
            const Operation operations[] = {
                {"capture (Add Current To Cues)", [&app] { app.cue_grid.add_current_cue(); }},
                {"Refresh Grid", [page] { page->refresh(); }},
                {"fire from the grid", [&app] { app.cue_grid.fire_cue(app.cues.cue_names()[1]); }},
                // The file write a capture sets off, alone: what moving saves off the
                // interface thread takes away.
                {"session cue save alone", [&app] { app.cues.save_session_cues(true); }},
            };
            for (const Operation& op : operations) measure(app, window, dark, op, repeats);
            // The Cue Player's grid holds a tile per cue as well, and refreshes on its own.
            window.commands().run(Command::open_cue_player);
            settle();
            QWidget* player = window.host().popouts.find("cue_player");
            if (!player || render_cue_player_grid(player, true) < 0) {
                std::printf("Cue Player did not open\n");
            } else {
                const Operation player_operations[] = {
                    {"Cue Player grid rebuilt", [player] { render_cue_player_grid(player, true); }},
                    {"capture, Cue Player grid updated",
                     [&app, player] {
                         app.cue_grid.add_current_cue();
                         render_cue_player_grid(player, false);
                     }},
                };
                for (const Operation& op : player_operations) measure(app, window, dark, op, repeats);
            }
            std::fflush(stdout);
            QApplication::quit();
        });
    };
    int one = 1;
    char name[] = "cue_stall_probe";
    char* args[] = {name, nullptr};
    (void)argv;
    return run_console(one, args, hooks);
}
