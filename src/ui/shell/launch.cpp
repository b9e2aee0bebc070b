#include "ui/shell/launch.h"

#include <QApplication>

#include "console/app.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_http_client.h"
#include "ui/qt/qt_rtkit.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace orvane {

int run_console(int argc, char** argv, const LaunchHooks& hooks) {
    QApplication qt_app(argc, argv);
    QtScheduler scheduler;
    QtDialogs dialogs;
    // Before the App, so a check still in flight at the end is aborted before they go.
    QtHttpClient http;
    QtUrlOpener browser;
    // Before the App starts the frame stream, whose thread may ask it for priority; it
    // holds no state and stays for the process, as the threads that use it may.
    static QtRtkit rtkit;
    realtime::use_rtkit(&rtkit);
    App app(scheduler, dialogs);
    app.update.use_network(&http, &browser);
    if (hooks.app_made) hooks.app_made(app);
    int status = 0;
    {
        MainWindow window(app);
        dialogs.set_parent(&window);
        // The window first: the start-up files arrive while it already answers.
        window.show();
        app.start(hooks.main_config);
        if (hooks.window_shown) hooks.window_shown(window);
        status = QApplication::exec();
        app.close();
        dialogs.set_parent(nullptr);
    }
    return status;
}

}  // namespace orvane
