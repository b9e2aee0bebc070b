// The console exactly as the entry point runs it, with its Art-Net target on loopback,
// reporting when the main window's first frame was painted and how much memory the
// process then holds. Prints "first_frame_ns", "main_entry_ns", "library_in_ns" (when the
// cue library was applied; CLOCK_MONOTONIC) and "rss_kb" lines, then closes the console.
// Run it with HOME set to a fresh folder.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "console/app.h"
#include "ui/shell/launch.h"
#include "ui/shell/main_window.h"

namespace {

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

// Notes the end of the first paint of the window, then lets the start-up timers run
// for settle_ms before reading the memory and quitting.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget* window, int settle_ms) : QObject(window), settle_ms_(settle_ms) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Queued: runs once this paint (and its flush) has finished.
            QTimer::singleShot(0, this, [this] {
                std::printf("first_frame_ns %lld\nrss_first_kb %lld\n", now_ns(), rss_kb());
                QTimer::singleShot(settle_ms_, this, [] {
                    std::printf("rss_kb %lld\n", rss_kb());
                    std::fflush(stdout);
                    QApplication::quit();
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int settle_ms_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::printf("main_entry_ns %lld\n", now_ns());
    orvane::LaunchHooks hooks;
    hooks.app_made = [](orvane::App& app) {
        app.output.target_ip.set("127.0.0.1");
        app.update.update_base_url.set("http://127.0.0.1:9");  // the automatic check stays on loopback
        std::printf("app_made_ns %lld\n", now_ns());
        // The cue file arrives after the window: when it is in, and how many cues it held.
        app.cues.library_changed.connect([&app, seen = false]() mutable {
            if (seen) return;
            seen = true;
            std::printf("library_in_ns %lld\nlibrary_cues %zu\n", now_ns(), app.cues.size());
        });
    };
    hooks.window_shown = [](orvane::MainWindow& window) {
        std::printf("window_shown_ns %lld\n", now_ns());
        new FirstFrame(&window, 1000);
    };
    return orvane::run_console(argc, argv, hooks);
}
