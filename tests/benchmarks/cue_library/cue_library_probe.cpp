// A show-size cue library: "make" writes COUNT cues (full-state captures of four fixtures,
// or small form cues) into the session cue file under $HOME; "run" starts the console as
// the entry point does, with its Art-Net target on loopback, and prints the time from
// main() to the main window's first painted frame and the resident memory then and once
// the start-up timers ran; "resave" reads the file and writes it back. Run it with HOME set to a fresh folder and
// nothing else open.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "console/app.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

using namespace orvane;

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
    }
    return -1;
}

int make(bool full, int count) {
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    {
        CueLibrary::ChangeBatch batch(app.cues);
        for (int n = 0; n < count; ++n) {
            FixtureModel& fixture = app.fixtures[static_cast<std::size_t>(n % 4)];
            fixture.set("graphic", n % 256, false, false);
            fixture.set("color", (n * 7) % 256, false, false);
            fixture.set("x_pos", (n * 13) % 256, false, false);
            const std::string name = "Cue " + std::to_string(n);
            Json record = full ? app.cues.cue_from_current_state(name, fixture)
                               : Json{{"name", name}, {"color", "Blue"}, {"graphic", n % 256}};
            app.cues.store_cue(name, std::move(record));
        }
    }
    const bool saved = app.cues.save_session_cues(false);
    std::printf("made %d %s cues: %s\n", count, full ? "full-state" : "small", saved ? "saved" : "NOT SAVED");
    app.close();
    return saved ? 0 : 1;
}

// Reads the session cue file as the start-up does and writes it back in place: a library
// held as read must give the same bytes (compare them with cmp).
int resave() {
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    const bool loaded = app.cues.load_session_cues(true);
    const bool saved = loaded && app.cues.save_session_cues(false);
    std::printf("read %zu cues: %s\n", app.cues.size(), saved ? "written back" : "NOT READ OR NOT WRITTEN");
    app.close();
    return saved ? 0 : 1;
}

class FirstFrame : public QObject {
public:
    FirstFrame(QWidget* window, long long start_ns) : QObject(window), start_ns_(start_ns) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("first_frame_ms %.1f\nrss_first_kb %lld\n", (now_ns() - start_ns_) / 1e6, rss_kb());
                QTimer::singleShot(2500, this, [] {
                    std::printf("rss_settled_kb %lld\n", rss_kb());
                    std::fflush(stdout);
                    QApplication::quit();
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    long long start_ns_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const long long start = now_ns();
    if (argc >= 4 && std::strcmp(argv[1], "make") == 0)
        return make(std::strcmp(argv[2], "full") == 0, std::atoi(argv[3]));
    if (argc >= 2 && std::strcmp(argv[1], "resave") == 0) return resave();
    if (argc < 2 || std::strcmp(argv[1], "run") != 0) {
        std::fprintf(stderr, "usage: cue_library_probe make full|small COUNT | resave | run\n");
        return 2;
    }
    LaunchHooks hooks;
    hooks.app_made = [](App& app) {
        app.output.target_ip.set("127.0.0.1");
        app.update.update_base_url.set("http://127.0.0.1:9");
    };
    hooks.window_shown = [start](MainWindow& window) { new FirstFrame(&window, start); };
    int one = 1;
    char name[] = "cue_library_probe";
    char* args[] = {name, nullptr};
    return run_console(one, args, hooks);
}
