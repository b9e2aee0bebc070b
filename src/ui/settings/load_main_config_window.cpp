/*
 * Lets the user pick a main configuration file and load it, and fills in the commands that create,
 * save and load that configuration. Building goes in two steps: the widgets are made first and
 * returned as a set of pointers, then their clicks are connected. Load takes the path from the
 * entry, asks before it discards unsaved settings and closes the window from the load's callback.
 * Load Default asks the same question but passes no path. File and dialog work goes through the
 * App, and the window keeps no settings of its own.
 */
#include "ui/settings/load_main_config_window.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <string>

#include "console/app.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Opening and forgetting the pop-out must use the same key, so both take it from here.
constexpr const char* KEY = "load_main_config";

// Load and Cancel close the window without remembering where it was; only the window
// frame's close button does that.
void close_without_geometry(Host& host, QWidget* window) {
    // The window is passed along with the key, so the pop-out registry is told which window is
    // going and not just which name.
    host.popouts.forget(KEY, window);
    window->hide();
    // Deletion waits for the event loop because Cancel calls this from its own click; deleting the
    // window at once would destroy the button while its signal is still being delivered.
    window->deleteLater();
}

// The folders are made on first use; one that cannot be made leaves the entry (or the
// file dialog's start) empty, and the status line says why.
std::string initial_path(App& app) {
    // The path in use wins over the working file, so reopening the window offers the configuration
    // that is current.
    const std::string current = unquoted_text(app.persistence.current_main_config_path);
    if (!current.empty()) return current;
    try {
        return working_main_config_path();
    } catch (const fs::filesystem_error& e) {
        app.status.set(std::string("Load Main Config: the config folder is not available: ") + e.what());
        return "";
    }
}

// Where the file dialog opens: the entry's folder and file, or the default file's folder.
std::string browse_start(App& app, const std::string& entry) {
    // The error code overload makes a folder that cannot be examined count as missing instead of
    // throwing. Only the parent folder is tested: with an existing /shows, "/shows/new.json" is
    // returned whole even if the file is not there. A bare "new.json" has an empty parent, fails
    // the test and falls through to the defaults folder.
    std::error_code ec;
    const fs::path path(entry);
    if (!entry.empty() && fs::is_directory(path.parent_path(), ec)) return entry;
    try {
        return fs::path(main_config_path()).parent_path().string();
    } catch (const fs::filesystem_error& e) {
        app.status.set(std::string("Load Main Config: the defaults folder is not available: ") + e.what());
        return "";
    }
}

// Plain pointers for handing the widgets from building to connecting. Their Qt parents own them,
// so copying or dropping this struct frees nothing.
struct Controls {
    QLineEdit* entry = nullptr;
    QPushButton* browse = nullptr;
    QPushButton* load = nullptr;
    QPushButton* load_default = nullptr;
    QPushButton* cancel = nullptr;
};

// The hint, "Config File" with its entry and Browse..., and the buttons' card.
Controls build_controls(App& app, QWidget* window) {
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QFrame(window);
    set_style(body, "PopoutBody.TFrame");
    outer->addWidget(body);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(new QLabel("Choose a main config JSON to load.", body), 0, 0, 1, 3);
    auto* label = new QLabel("Config File", body);
    label->setMinimumWidth(char_width(label, 14));
    grid->addWidget(label, 1, 0);
    Controls controls;
    // The initial path is worked out while the window is being built, so a folder error reaches
    // the status line as the window opens.
    controls.entry = new QLineEdit(qt_text(initial_path(app)), body);
    grid->addWidget(controls.entry, 1, 1);
    controls.browse = new QPushButton("Browse...", body);
    grid->addWidget(controls.browse, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* card = new QFrame(body);
    set_style(card, "Card.TFrame");
    auto* buttons = new QHBoxLayout(card);
    controls.load = new QPushButton("Load", card);
    controls.load_default = new QPushButton("Load Default", card);
    controls.cancel = new QPushButton("Cancel", card);
    for (QPushButton* button : {controls.load, controls.load_default, controls.cancel}) buttons->addWidget(button);
    grid->addWidget(card, 2, 0, 1, 3, Qt::AlignRight);
    // Row 3 holds no widget; giving it the stretch keeps the three used rows together at the top.
    grid->setRowStretch(3, 1);
    return controls;
}

// A load replaces the running settings: changes that are in no file are asked about first.
bool may_replace_settings(App& app) {
    // Unchanged settings skip the question, so the dialog appears just when a load would lose
    // something.
    if (!app.persistence.settings_changed()) return true;
    return app.dialogs.ask_action("Load Main Config",
                                  "The running settings have changes that are not saved in any file. Loading "
                                  "replaces them; save them first (File > Save Main Config) to keep them.",
                                  "Load Anyway");
}

// The window is the context object of each connection, so Qt drops them when it is destroyed and
// no click can reach the captured entry afterwards.
void connect_controls(Host& host, QWidget* window, const Controls& controls) {
    App& app = host.app;
    QLineEdit* entry = controls.entry;
    QObject::connect(controls.browse, &QPushButton::clicked, window, [&app, entry] {
        guarded(app, "Load Main Config", [&] {
            const std::string start = browse_start(app, unquoted_text(std_text(entry->text())));
            // A dialog that returns no file leaves the entry as it was. A chosen file is only
            // written into the entry; nothing is loaded until Load is pressed.
            if (auto chosen = app.dialogs.open_file("Load Main Config", start, MAIN_CONFIG_FILE_TYPES)) {
                entry->setText(qt_text(*chosen));
            }
        });
    });
    QObject::connect(controls.load, &QPushButton::clicked, window, [&host, &app, entry, window] {
        guarded(app, "Load Main Config", [&] {
            const std::string path = unquoted_text(std_text(entry->text()));
            // Checked before the question about unsaved changes, so nobody is asked to give up
            // settings for a load that has no file.
            if (path.empty()) {
                app.dialogs.warning("Load Main Config", "Select a config file first.");
                return;
            }
            if (!may_replace_settings(app)) return;
            // Read off the interface thread: the window may be closed by the time it is in.
            app.persistence.load_main_config(false, path, [&host, guard = QPointer<QWidget>(window)] {
                if (guard) close_without_geometry(host, guard);
            });
        });
    });
    QObject::connect(controls.load_default, &QPushButton::clicked, window, [&app] {
        guarded(app, "Load Main Config", [&] {
            // No callback is passed, so this button does not close the window itself, and the
            // entry keeps its text.
            if (may_replace_settings(app)) app.persistence.load_main_config(false);
        });
    });
    QObject::connect(controls.cancel, &QPushButton::clicked, window,
                     [&host, window] { close_without_geometry(host, window); });
}

void build(Host& host, QWidget* window) {
    const Controls controls = build_controls(host.app, window);
    connect_controls(host, window, controls);
    // Fixes whatever size the window has at this point, so it comes after the controls are in
    // place.
    window->setFixedSize(window->size());
    controls.entry->setFocus();
    // With the whole path selected and focused, typing or pasting replaces it at once.
    controls.entry->selectAll();
}

}  // namespace

void open_load_main_config_window(Host& host) {
    host.popouts.open_popout(KEY, "Load Main Config", "860x220", true,
                             [&host](QWidget* window) { build(host, window); });
}

// The commands keep references to the host and its App and run long after this returns, so both
// must outlive the command table. Each action runs inside guarded under its own title.
void install_main_config_commands(Host& host) {
    App& app = host.app;
    host.commands.set(Command::new_main_config,
                      [&app] { guarded(app, "New Blank Config", [&] { app.persistence.new_main_config(false); }); });
    host.commands.set(Command::save_main_config,
                      [&app] { guarded(app, "Save Main Config", [&] { app.persistence.save_main_config(false); }); });
    host.commands.set(Command::save_main_config_as, [&app] {
        guarded(app, "Save Main Config As", [&] { app.persistence.save_main_config_as(false); });
    });
    host.commands.set(Command::save_main_config_default, [&app] {
        guarded(app, "Set Default Main Config", [&] { app.persistence.save_main_config_default(false); });
    });
    host.commands.set(Command::open_load_main_config,
                      [&host] { guarded(host.app, "Load Main Config", [&] { open_load_main_config_window(host); }); });
}

}  // namespace orvane
