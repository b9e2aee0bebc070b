/*
 * Keeps one pop-out window showing the operator's manual and works out which section suits a given
 * window. open_manual either scrolls the window already open or builds a new one, whose text
 * load_into reads on a pool thread and hands back through the event loop. The section names
 * returned here serve as anchor names in manual.html, so the two must agree.
 */
#include "ui/shell/manual_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTabWidget>
#include <QTextBrowser>
#include <QThreadPool>
#include <QVBoxLayout>
#include <map>

#include "ui/host/host.h"
#include "ui/host/popouts.h"

namespace orvane {
namespace {

// Used both to open the window and to find it again, which keeps it to one. It is also in the
// table below, so the manual window itself maps to "keys".
constexpr const char* KEY = "manual";

// The section of each pop-out key; the main window's pages go by their tab text.
const std::map<std::string, QString> POPOUT_SECTIONS = {
    {"settings", "settings"},     {"midi_config", "midi"}, {"midi_debug", "midi_debug"}, {"fixture_tools", "fixtures"},
    {"cue_player", "cue_player"}, {"about", "about"},      {"load_main_config", "keys"}, {KEY, "keys"}};
// Matched against the exact tab text: a page whose tab is renamed without its entry here falls
// through to "safety".
const std::map<QString, QString> PAGE_SECTIONS = {{"Live Control", "live"},
                                                  {"Pattern Library", "patterns"},
                                                  {"Cue Player", "cues"},
                                                  {"Cue Builder", "builder"},
                                                  {"Advanced DMX", "advanced"}};

// Reads the manual away from the interface thread and shows it when it arrives.
void load_into(QTextBrowser* browser, const QString& section) {
    // The window may be closed while the file is still being read; the QPointer then turns null
    // instead of dangling.
    QPointer<QTextBrowser> target(browser);
    QThreadPool::globalInstance()->start([target, section] {
        QString html;
        for (const QString& path : manual_locations()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                html = QString::fromUtf8(file.readAll());
                break;
            }
        }
        if (html.isEmpty()) {
            html = "<p>The operator's manual (manual.html) was not found in:</p><p>" +
                   manual_locations().join("<br>").toHtmlEscaped() + "</p>";
        }
        // Widgets may be touched only on the interface thread, so the result is queued to qApp.
        // The null test also runs there, so the browser cannot vanish between test and use.
        QMetaObject::invokeMethod(
            qApp,
            [target, html, section] {
                if (!target) return;
                target->setHtml(html);
                // Must follow setHtml, since the anchors exist only once the text is in the
                // document.
                if (!section.isEmpty()) target->scrollToAnchor(section);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

// A program in /opt/x/bin looks for /opt/x/share/orvane-studio/manual.html, then
// /opt/x/bin/manual.html.
QStringList manual_locations() {
    const QDir program(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(program.filePath("../share/orvane-studio/manual.html")), program.filePath("manual.html")};
}

QString manual_section_for(const QWidget* window, const QWidget* main_window) {
    if (const auto* popout = qobject_cast<const Popout*>(window)) {
        const auto it = POPOUT_SECTIONS.find(popout->key());
        return it == POPOUT_SECTIONS.end() ? "keys" : it->second;
    }
    // The second test matters when both pointers are null: they compare equal, and findChild would
    // be called on nothing.
    if (window == main_window && main_window) {
        if (const auto* tabs = main_window->findChild<QTabWidget*>("main_notebook")) {
            const auto it = PAGE_SECTIONS.find(tabs->tabText(tabs->currentIndex()));
            if (it != PAGE_SECTIONS.end()) return it->second;
        }
    }
    return "safety";
}

void open_manual(Host& host, const QString& section) {
    if (QWidget* open = host.popouts.find(KEY)) {
        if (auto* browser = open->findChild<QTextBrowser*>()) browser->scrollToAnchor(section);
        open->raise();
        open->activateWindow();
        return;
    }
    host.popouts.open_popout(KEY, "Orvane Studio Manual", "820x640", false, [section](QWidget* window) {
        window->setMinimumSize(480, 320);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName("manual");
        browser->setAccessibleName("Operator's manual");
        // A clicked link does not navigate, so the browser keeps the page loaded here.
        browser->setOpenLinks(false);
        layout->addWidget(browser);
        load_into(browser, section);
    });
}

}  // namespace orvane
