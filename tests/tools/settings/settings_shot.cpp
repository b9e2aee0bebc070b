// Renders the pattern and settings pages into PNG files in OUT_DIR (default /tmp):
//   orvane_settings_shot [OUT_DIR]
// HOME should be a fresh temporary folder. The target is 127.0.0.1 before anything can
// send, and Find Nodes polls a test node on loopback only.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/fake_audio_backend.h"
#include "console/app.h"
#include "support/artnet_test_node.h"
#include "ui/host/popouts.h"
#include "ui/live/advanced_dmx_tab.h"
#include "ui/patterns/pattern_selection_page.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/settings/settings_general_page.h"
#include "ui/settings/settings_window.h"
#include "ui/shell/main_window.h"

namespace {

// Handles pending events before the grab, so that changes just made to the widget can reach its
// layout and appearance. A failed write is printed and returned, and the caller goes on to the
// next picture.
bool save(QWidget* widget, const std::string& path) {
    QApplication::processEvents();
    const QPixmap shot = widget->grab();
    const bool ok = shot.save(QString::fromStdString(path));
    std::printf("%s %dx%d%s\n", path.c_str(), shot.width(), shot.height(), ok ? "" : " (not written)");
    return ok;
}

// Keeps the event loop turning for at least ms milliseconds, so that timers and sockets are served
// while main waits. A plain sleep would hold them up.
void spin_events(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    // The scheduler and dialogs are passed to App and declared before it, so they are destroyed
    // after it.
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    auto fake = std::make_unique<orvane::testing::FakeAudioBackend>();
    fake->devices = {{0, "Line In", 2}, {1, "USB Mic", 1}};
    // The plain pointer is taken before ownership moves to app.audio, because fake is empty after
    // the move. It is used further down to feed samples and must not be deleted here.
    orvane::testing::FakeAudioBackend* audio = fake.get();
    app.audio.use_backend(std::move(fake));
    // The text joins the number and name of the second fake device listed above.
    app.audio.preview_playlist_audio_input.set("1: USB Mic");
    bool ok = true;
    {
        // The window lives in an inner block, so it is destroyed before app, which it was built
        // on.
        orvane::MainWindow window(app);
        window.resize(1920, 1080);
        window.show();
        app.looks.cue_basic2_test_card();

        window.notebook()->setCurrentWidget(window.pattern_tab());
        auto* page = window.pattern_tab()->findChild<orvane::PatternSelectionPage*>();
        if (!page) return 1;
        page->apply_pattern(page->style_specs[0], 12);
        // save stands left of && here and below, so that one failed picture does not stop the rest
        // from being written.
        ok = save(&window, dir + "/pattern_basic1.png") && ok;
        for (int tab : {2, 4, 6}) {
            page->style_tabs->setCurrentIndex(tab);
            ok = save(page, dir + "/pattern_tab" + std::to_string(tab) + ".png") && ok;
        }

        // Advanced DMX rows: manual look (normal and active rows), then a built-in effect.
        window.notebook()->setCurrentWidget(window.adv_tab());
        auto* advanced = window.advanced_tab(0)->findChild<orvane::AdvancedDMXTab*>();
        ok = save(advanced->rows_frame, dir + "/advanced_rows_manual.png") && ok;
        app.profile.aperture_fx_unlocked.set(true);
        app.fixtures[0].set("effect", 40, false);
        // Runs after both changes and before the second shot, so the two files show the same rows
        // frame before and after them.
        app.profile.update_highlights();
        ok = save(advanced->rows_frame, dir + "/advanced_rows_effect.png") && ok;

        window.commands().run(orvane::Command::open_settings);
        QWidget* settings = window.popouts().find("settings");
        if (!settings) return 1;
        auto* content = settings->findChild<orvane::SettingsWindow*>();
        orvane::testing::ArtNetTestNode node({"127.0.0.1", "Test Node", "Loopback test node", {0, 1}});
        content->general_page->finder.poll_port = node.port();
        // With port 0 the system picks a free port when the socket is bound, so nothing here knows
        // the number in advance. It is read back from the socket after find_nodes has run.
        content->general_page->finder.reply_port = 0;
        content->general_page->find_nodes();
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ::getsockname(content->general_page->finder.native_handle(), reinterpret_cast<sockaddr*>(&address), &size);
        // The port in the address is in network byte order, and ntohs turns it into the host's
        // order for the node.
        node.answer(ntohs(address.sin_port));
        // The answer has to travel over loopback and be handled by the event loop before the page
        // is shot.
        spin_events(2200);
        ok = save(settings, dir + "/settings_general.png") && ok;
        const std::vector<float> tone(1024, 0.9f);
        // Feeds 30 blocks of 1024 samples, 30720 in all, at a constant 0.9, before the remaining
        // tabs are shot.
        for (int i = 0; i < 30; ++i) audio->feed(tone);
        const char* names[] = {"general", "random", "sound", "diagnostics"};
        // Starts at 1 because the general tab was already saved above; names is indexed by tab
        // number. The last tab gets 1100 ms of events instead of 200 before its picture.
        for (int tab = 1; tab < 4; ++tab) {
            content->tabs->setCurrentIndex(tab);
            spin_events(tab == 3 ? 1100 : 200);
            ok = save(settings, dir + "/settings_" + names[tab] + ".png") && ok;
        }
        // Closes the app while the window still exists; the window goes at the end of this block.
        app.close();
    }
    return ok ? 0 : 1;
}
