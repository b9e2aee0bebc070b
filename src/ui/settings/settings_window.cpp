/*
 * Builds the tabbed settings window and the command that opens it as a pop-out. The sound and
 * diagnostics pages share one Diagnostics object, which the window owns. The constructor asks for
 * the input list and gives both pages their first tick; closing the pop-out or destroying the
 * window stops both timers.
 */
#include "ui/settings/settings_window.h"

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/host/commands.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/settings/settings_diagnostics_page.h"
#include "ui/settings/settings_general_page.h"
#include "ui/settings/settings_random_page.h"
#include "ui/settings/settings_sound_page.h"
#include "ui/widgets/fit_scroll.h"

namespace orvane {
namespace {

constexpr const char* KEY = "settings";

}  // namespace

SettingsWindow::SettingsWindow(QWidget* window, Host& host, SettingsCommands commands, DiagnosticsSources sources)
    : QWidget(window), diagnostics_(host.app, std::move(sources)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    tabs = new QTabWidget(this);
    outer->addWidget(tabs);
    general_page = new SettingsGeneralPage(tabs, host, commands);
    random_page = new SettingsRandomPage(tabs, host);
    sound_page = new SettingsSoundPage(tabs, host, diagnostics_);
    diagnostics_page = new SettingsDiagnosticsPage(tabs, host.app, diagnostics_);
    tabs->addTab(general_page, "General");
    tabs->addTab(random_page, "Random");
    tabs->addTab(sound_page, "Sound");
    tabs->addTab(diagnostics_page, "Diagnostics");
    // A close event goes to the surrounding window, not to this child of it, so the child listens
    // there.
    window->installEventFilter(this);
    sound_page->refresh_sound_inputs();
    sound_page->sound_meter_tick();
    diagnostics_page->diagnostics_tick();
}

SettingsWindow::~SettingsWindow() {
    // diagnostics_ dies before the base class deletes the pages that refer to it, so their timers
    // have to end first.
    stop_timers();
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Close) {
        stop_timers();
        general_page->finder.cancel();
    }
    // The event is passed on, so watching the close does not prevent it.
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::stop_timers() {
    sound_page->stop_timer();
    diagnostics_page->stop_timer();
}

void open_settings_window(Host& host) {
    host.popouts.open_popout(KEY, "Orvane Studio Settings / Output", "1160x760", true, [&host](QWidget* window) {
        // Smaller than its pages on a laptop: the pages scroll.
        window->setMinimumSize(640, 400);
        scroll_to_fit(window, new SettingsWindow(window, host, default_settings_commands(host.app),
                                                 default_diagnostics_sources(host.app)));
    });
}

void install_settings_window_command(Host& host) {
    // The command keeps a reference to host, so host must outlive the registry entry.
    host.commands.set(Command::open_settings, [&host] { open_settings_window(host); });
}

}  // namespace orvane
