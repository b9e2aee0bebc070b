// Load Playlist with a long playlist, as the Cue Player's button does, in the console as
// the entry point runs it, streaming to a receiver on 127.0.0.1. The file dialog is
// answered with the file; from that answer on, it prints the distribution of (a) the
// longest time the interface thread went without turning its event loop until the table
// shows every entry, and (b) the time from a Space press posted while the load holds the
// interface to the first all-zero frame at the receiver.
// No assertion: a benchmark prints what it measured.
//
//   playlist_load_probe [entries=300000] [repeats=10]
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/app.h"
#include "persistence/data_folders.h"
#include "support/artnet_receiver.h"
#include "ui/host/commands.h"
#include "ui/host/popouts.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

using namespace orvane;
using Clock = std::chrono::steady_clock;
// Space is pressed once the interface has been held this long after the file was chosen
// (the press lands inside the load's longest hold), or at the latest after SPACE_LATEST_MS.
constexpr double SPACE_IN_HOLD_MS = 20;
constexpr int SPACE_LATEST_MS = 300;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void print_row(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<std::size_t>(q * (values.size() - 1) + 0.5)]; };
    std::printf("%-40s n=%zu  p50 %8.1f  p90 %8.1f  p99 %8.1f  max %8.1f ms\n", what, values.size(), at(0.5), at(0.9),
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
    long long dark_at() const { return dark_at_.load(); }

private:
    void run() {
        while (!stop_) {
            for (const auto& packet : receiver_.receive_raw(1, 20)) {
                if (!marked_ || packet.size() < 18) continue;
                if (std::all_of(packet.begin() + 18, packet.end(), [](std::uint8_t v) { return v == 0; })) {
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

// The longest gap between two turns of the event loop while it runs, and the last turn,
// readable from another thread.
class StallWatch : public QObject {
public:
    StallWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { turned(); });
    }
    void start() {
        longest_ = 0;
        last_ = Clock::now().time_since_epoch().count();
        timer_.start();
    }
    double stop() {
        timer_.stop();
        turned();
        return longest_;
    }
    // How long the loop has not turned.
    double quiet_ms() const { return ms_between(Clock::time_point(Clock::duration(last_.load())), Clock::now()); }

private:
    void turned() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, ms_between(Clock::time_point(Clock::duration(last_.load())), now));
        last_ = now.time_since_epoch().count();
    }
    QTimer timer_;
    std::atomic<Clock::rep> last_{0};
    double longest_ = 0;
};

void wait_ms(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::string write_playlist(const App& app, int count) {
    const std::vector<std::string> names = app.cues.cue_names();
    Json entries = Json::array();
    for (int n = 0; n < count; ++n) {
        // One entry in a thousand names a cue that is not there.
        const std::string cue = n % 1000 == 999 ? "Gone " + std::to_string(n) : names[n % names.size()];
        entries.push_back({{"cue", cue}, {"ms", 100 + n % 900}, {"beats", 1.0}});
    }
    const std::string path = (std::filesystem::path(configs_dir()) / "long_playlist.json").string();
    // Written compact, as other tools write it: indented, this many entries pass the
    // playlist's size limit.
    std::ofstream(path) << Json{{"name", "Long"}, {"mode", "ms"}, {"entries", entries}}.dump();
    std::printf("playlist of %d entries, %.1f MB\n", count,
                static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    return path;
}

// Clicks "Load Playlist" with the dialog answered by path; the table is full when it shows
// count rows after having been emptied.
void measure(App& app, MainWindow& window, QWidget* player, DarkWatch& dark, const std::string& path, int count,
             int repeats) {
    QPushButton* load = nullptr;
    for (auto* button : player->findChildren<QPushButton*>())
        if (button->text() == "Load Playlist") load = button;
    auto* table = player->findChild<QTableView*>();
    std::vector<double> held, to_dark, filled;
    StallWatch stall;
    for (int r = 0; r < repeats; ++r) {
        app.playlist.set_entries(Json::array());
        if (!app.output.armed().get()) app.output.toggle_arm();
        app.cue_grid.fire_cue(app.cues.cue_names().back());
        wait_ms(350);  // past the arming's master ramp: lit frames flow
        QTimer::singleShot(0, load, [load] { load->click(); });
        // The operator picks the file and presses Space right after.
        Clock::time_point started{}, pressed{};
        std::atomic<bool> posted{false};
        std::thread space;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                std::printf("refused: %s\n", box->text().toStdString().c_str());
                std::fflush(stdout);
                std::_Exit(1);
            }
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            answer.stop();
            dialog->selectFile(QString::fromStdString(path));
            stall.start();
            started = Clock::now();
            // Space comes from the operator's hand, not from the event loop: posted from
            // another thread while the load holds the interface.
            space = std::thread([&] {
                const auto latest = Clock::now() + std::chrono::milliseconds(SPACE_LATEST_MS);
                while (stall.quiet_ms() < SPACE_IN_HOLD_MS && Clock::now() < latest)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                dark.mark();
                pressed = Clock::now();
                QCoreApplication::postEvent(&window,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
                QCoreApplication::postEvent(&window,
                                            new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
                posted = true;
            });
            static_cast<QDialog*>(dialog)->accept();  // the file dialog's own, through its public base
        });
        answer.start();
        while (!posted) QApplication::processEvents(QEventLoop::AllEvents, 2);
        space.join();
        while ((dark.dark_at() == 0 || table->model()->rowCount() != count) &&
               ms_between(pressed, Clock::now()) < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 2);
        filled.push_back(ms_between(started, Clock::now()));
        held.push_back(stall.stop());
        const auto dark_time = Clock::time_point(std::chrono::microseconds(dark.dark_at()));
        to_dark.push_back(dark.dark_at() ? ms_between(pressed, dark_time) : 20000.0);
    }
    print_row("Load Playlist: longest interface stall", held);
    print_row("Load Playlist: Space to dark frame", to_dark);
    print_row("Load Playlist: file chosen to table full", filled);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300000;
    const int repeats = argc > 2 ? std::max(2, std::atoi(argv[2])) : 10;
    testing::ArtNetReceiver receiver;
    LaunchHooks hooks;
    hooks.app_made = [&receiver](App& app) {
        app.output.target_ip.set("127.0.0.1");
        app.output.sender.port = receiver.port();
        app.update.update_base_url.set("http://127.0.0.1:9");
    };
    hooks.window_shown = [&receiver, count, repeats](MainWindow& window) {
        QTimer::singleShot(500, &window, [&receiver, &window, count, repeats] {
            App& app = window.host().app;
            app.finish_file_work();  // the start-up files are in before the probe measures
            for (int n = 0; n < 100; ++n) app.cues.store_cue("Cue " + std::to_string(n), {{"color", "Red"}});
            app.output.start_output();
            window.commands().run(Command::open_cue_player);
            QWidget* player = window.popouts().find("cue_player");
            const std::string path = write_playlist(app, count);
            DarkWatch dark(receiver);
            measure(app, window, player, dark, path, count, repeats);
            if (app.output.armed().get()) app.output.toggle_arm();  // closing armed would ask
            std::fflush(stdout);
            // A window that hides on close refuses the quit's close, which would call the
            // quit off.
            player->hide();
            QApplication::quit();
        });
    };
    int one = 1;
    char name[] = "playlist_load_probe";
    char* args[] = {name, nullptr};
    (void)argv;
    return run_console(one, args, hooks);
}
