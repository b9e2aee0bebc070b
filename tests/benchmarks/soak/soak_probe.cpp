// Drives the whole main window for thousands of operator actions with the output connected
// and armed, and prints the process memory as it goes: page flips between the four fixture
// pages of Live Control and the Advanced DMX pages, mouse drags on the sliders of the page
// in view, and look changes. A console left running for a show must hold its memory flat.
//   orvane_soak_probe [actions] [flips|drags|looks|all] [report_every]
// Prints "at <n> rss_kb <kb> anon_kb <kb> heap_kb <kb> widgets <count>" every report_every
// actions (heap: what malloc holds for live allocations), then the growth after the first
// hundred actions; the goal is under 1 MB. Makes its own fresh HOME; every frame goes to a
// receiver on 127.0.0.1. Uses the platform of QT_QPA_PLATFORM (offscreen when no display).
// Run the whole program in a loopback-only network namespace.
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "console/app.h"
#include "persistence/window_geometry.h"
#include "support/artnet_receiver.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

struct Memory {
    long long rss_kb = 0;   // resident set
    long long anon_kb = 0;  // of it, anonymous (heap and the like)
    long long heap_kb = 0;  // what malloc holds for live allocations
};

Memory memory_now() {
    Memory m;
    long long pages = 0, resident = 0;
    if (std::ifstream statm("/proc/self/statm"); statm >> pages >> resident) {
        m.rss_kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    }
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Anonymous:", 0) == 0) m.anon_kb = std::stoll(line.substr(10));
    }
    const struct mallinfo2 info = mallinfo2();
    m.heap_kb = static_cast<long long>(info.uordblks / 1024);
    return m;
}

void run_events_for(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, ms);
    } while (timer.elapsed() < ms);
}

// The sliders an operator can reach on the page in view.
std::vector<QSlider*> reachable_sliders(QWidget* page) {
    std::vector<QSlider*> out;
    for (QSlider* slider : page->findChildren<QSlider*>()) {
        if (slider->isVisible() && slider->isEnabled() && slider->width() > 20) out.push_back(slider);
    }
    return out;
}

QRect handle_rect(QSlider* slider) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    option.direction = slider->layoutDirection();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

// Press on the handle, move it in a few steps, let go: a real drag.
bool drag(QSlider* slider, int distance) {
    const int before = slider->value();
    QPoint at = handle_rect(slider).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    const QPoint step = slider->orientation() == Qt::Horizontal ? QPoint(distance / 4, 0) : QPoint(0, distance / 4);
    for (int i = 0; i < 4; ++i) {
        at += step;
        QTest::mouseMove(slider, at);
        QApplication::processEvents();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    return slider->value() != before;
}

class Soak {
public:
    Soak(orvane::App& app, orvane::MainWindow& window) : app_(app), window_(window) {}

    // One page flip: the next of fixture 1..4 on Live Control, then the Advanced DMX page
    // of the fixture after it.
    void flip() {
        const int fixture = (flips_ / 2) % orvane::FIXTURE_COUNT;
        if (flips_ % 2 == 0) {
            window_.notebook()->setCurrentWidget(window_.live_tab());
            window_.fixture_tabs()->setCurrentIndex(fixture);
        } else {
            window_.notebook()->setCurrentWidget(window_.adv_tab());
            window_.adv_tabs()->setCurrentIndex((fixture + 1) % orvane::FIXTURE_COUNT);
        }
        ++flips_;
    }

    void drag_slider() {
        QWidget* page = window_.notebook()->currentWidget() == window_.adv_tab()
                            ? window_.adv_tabs()->currentWidget()
                            : window_.fixture_tabs()->currentWidget();
        const std::vector<QSlider*> sliders = reachable_sliders(page);
        if (sliders.empty()) return;
        QSlider* slider = sliders[static_cast<std::size_t>(drags_) % sliders.size()];
        // Back and forth, so no slider stays pinned at an end.
        const int distance = (drags_ / static_cast<int>(sliders.size())) % 2 == 0 ? 40 : -40;
        if (drag(slider, distance)) ++moved_;
        ++drags_;
    }

    void change_look() {
        orvane::Looks& looks = app_.looks;
        const std::function<void()> all[] = {
            [&] { looks.cue_random(); },
            [&] { looks.cue_static(); },
            [&] { looks.cue_cross(); },
            [&] { looks.cue_random_main_style_motion(); },
            [&] { looks.cue_orbit(); },
            [&] { looks.cue_blue(); },
            [&] { looks.cue_basic2_test_card(); },
        };
        all[static_cast<std::size_t>(looks_) % std::size(all)]();
        ++looks_;
    }

    int drags() const { return drags_; }
    int moved() const { return moved_; }
    int flips() const { return flips_; }
    int looks() const { return looks_; }

private:
    orvane::App& app_;
    orvane::MainWindow& window_;
    int flips_ = 0;
    int drags_ = 0;
    int moved_ = 0;
    int looks_ = 0;
};

void print(const char* what, int at, const Memory& m) {
    std::printf("%s %5d rss_kb %7lld anon_kb %7lld heap_kb %7lld widgets %lld\n", what, at, m.rss_kb, m.anon_kb,
                m.heap_kb, static_cast<long long>(QApplication::allWidgets().size()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int actions = argc > 1 ? std::max(200, std::stoi(argv[1])) : 3000;
    const std::string mix = argc > 2 ? argv[2] : "all";
    const int report_every = argc > 3 ? std::max(1, std::stoi(argv[3])) : 250;
    if (mix != "all" && mix != "flips" && mix != "drags" && mix != "looks") {
        std::fprintf(stderr, "usage: %s [actions] [flips|drags|looks|all] [report_every]\n", argv[0]);
        return 2;
    }
    char home_pattern[] = "/tmp/orvane_soak_home_XXXXXX";
    const char* home = ::mkdtemp(home_pattern);
    if (!home) return 1;
    ::setenv("HOME", home, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    int status = 0;
    {
        QApplication qt_app(argc, argv);
        orvane::QtScheduler scheduler;
        orvane::QtDialogs dialogs;
        orvane::App app(scheduler, dialogs);
        app.output.target_ip.set("127.0.0.1");
        orvane::testing::ArtNetReceiver receiver;
        app.output.sender.port = receiver.port();
        std::printf("platform %s, actions %d, mix %s\n", qPrintable(QApplication::platformName()), actions,
                    mix.c_str());

        orvane::MainWindow window(app);
        dialogs.set_parent(&window);
        app.start();
        app.finish_file_work();                 // the start-up files are in before anything below
        app.output.target_ip.set("127.0.0.1");  // whatever the start-up configuration said
        orvane::apply_window_geometry(&window, "1920x1080");
        window.show();
        run_events_for(300);
        app.output.start_output();
        app.output.toggle_arm();
        run_events_for(400);  // past the master ramp-in
        if (!app.output.armed().get() || !app.output.running()) {
            std::fprintf(stderr, "the output did not start armed\n");
            status = 1;
        }

        Soak soak(app, window);
        long long datagrams = 0;
        Memory at_hundred;
        const Memory first = memory_now();
        print("start", 0, first);
        for (int i = 1; i <= actions && status == 0; ++i) {
            // Of eight actions: four flips, three drags, one look change.
            const int slot = i % 8;
            if (mix == "flips" || (mix == "all" && slot < 4)) {
                soak.flip();
            } else if (mix == "drags" || (mix == "all" && slot < 7)) {
                if (mix == "drags" && i == 1) soak.flip();
                soak.drag_slider();
            } else {
                soak.change_look();
            }
            run_events_for(8);
            datagrams += static_cast<long long>(receiver.receive_raw().size());
            if (i == 100) at_hundred = memory_now();
            if (i == 100 || i % report_every == 0) print("at", i, memory_now());
        }
        const Memory last = memory_now();
        std::printf("flips %d, drags %d (moved the slider %d), looks %d, datagrams on 127.0.0.1 %lld\n", soak.flips(),
                    soak.drags(), soak.moved(), soak.looks(), datagrams);
        std::printf("growth after the first 100 actions: rss %+lld kb, anon %+lld kb, heap %+lld kb (%.2f kb/action)\n",
                    last.rss_kb - at_hundred.rss_kb, last.anon_kb - at_hundred.anon_kb,
                    last.heap_kb - at_hundred.heap_kb,
                    static_cast<double>(last.rss_kb - at_hundred.rss_kb) / std::max(1, actions - 100));
        app.output.stop_output();
        app.close();
        dialogs.set_parent(nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return status;
}
