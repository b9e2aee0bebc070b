/*
 * Builds the menu bar from constant tables: fill turns each row of File, View and Show into an
 * action and attaches it to its command, while Help is put together by hand because two of its
 * entries open the manual instead. menu_shortcuts reads the same File and View tables, so the
 * listed keys cannot drift from the installed ones.
 */
#include "ui/shell/menus.h"

#include <QMenu>
#include <QMenuBar>
#include <optional>
#include <span>

#include "ui/host/commands.h"

namespace orvane {
namespace {

// A row without a command becomes a separator whatever its text says. keys defaults to an empty
// string, not null, because menu_shortcuts reads its first character.
struct MenuEntry {
    const char* text;  // empty: a separator
    std::optional<Command> command;
    const char* keys = "";
};

// Rows appear in this order. The keys act across the whole window, so each must be unique there,
// Ctrl+1 to Ctrl+9 of the page shortcuts included; Qt triggers neither action when two share a
// key.
const MenuEntry FILE_MENU[] = {
    {"Settings / Output...", Command::open_settings, "Ctrl+,"},
    {"MIDI Settings...", Command::open_midi_config, "Ctrl+M"},
    {"Fixture Config...", Command::open_fixture_config, "Ctrl+F"},
    {"", std::nullopt},
    {"New Blank Config...", Command::new_main_config, "Ctrl+N"},
    {"Save Main Config", Command::save_main_config, "Ctrl+S"},
    {"Save Main Config As...", Command::save_main_config_as, "Ctrl+Shift+S"},
    {"Set Current As Default Config", Command::save_main_config_default},
    {"Load Main Config", Command::open_load_main_config, "Ctrl+O"},
    {"", std::nullopt},
    {"About...", Command::open_about},
    {"", std::nullopt},
    {"Exit", Command::exit, "Ctrl+Q"},
};
const MenuEntry VIEW_MENU[] = {{"Cue Player Popout", Command::open_cue_player, "Ctrl+P"},
                               {"MIDI Debug", Command::open_midi_debug, "Ctrl+D"}};
// Space and A are application-wide keys of their own (shell/hotkeys), not menu shortcuts:
// a shortcut would take them from the text fields. The looks that light the whole rig sit
// at the far end, away from the panic.
const MenuEntry SHOW_MENU[] = {{"Arm / Disarm", Command::toggle_arm},
                               {"Panic Blackout", Command::panic},
                               {"", std::nullopt},
                               {"Cross Color", Command::cross_color},
                               {"Blue Test", Command::blue_test},
                               {"Slow Orbit", Command::slow_orbit},
                               {"", std::nullopt},
                               {"Test Card", Command::test_card},
                               {"Static All", Command::static_all}};

// The titles carry their Alt key; menu lookups by title ignore the marker.
void fill(QMenuBar* bar, const QString& title, std::span<const MenuEntry> entries, CommandRegistry& commands) {
    QMenu* menu = bar->addMenu(title);
    menu->setTearOffEnabled(false);
    for (const MenuEntry& entry : entries) {
        if (!entry.command) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.text);
        // An empty keys string gives an empty sequence, which leaves the action without a
        // shortcut.
        action->setShortcut(QKeySequence(entry.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        commands.attach(action, *entry.command);
    }
}

void fill_help(QMenuBar* bar, CommandRegistry& commands, const OpenManual& open_manual) {
    QMenu* help = bar->addMenu("&Help");
    help->setTearOffEnabled(false);
    QAction* keys = help->addAction("Keyboard Shortcuts");
    QAction* manual = help->addAction("Operator's Manual");
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    // Wider than the window scope used in fill, so F1 also answers while a pop-out has the focus.
    manual->setShortcutContext(Qt::ApplicationShortcut);
    // open_manual may be left out, and calling an empty std::function throws; both entries then
    // still show but do nothing. The lambdas copy the function because the reference need not
    // outlive this call.
    if (open_manual) {
        QObject::connect(keys, &QAction::triggered, bar, [open_manual] { open_manual("keys"); });
        // The section of the window in focus.
        QObject::connect(manual, &QAction::triggered, bar, [open_manual] { open_manual({}); });
    }
    help->addSeparator();
    // The File menu attaches an action to open_about too, so the registry has to accept several
    // actions for one command.
    commands.attach(help->addAction("About Orvane Studio..."), Command::open_about);
}

}  // namespace

void build_menus(QMenuBar* bar, CommandRegistry& commands, const OpenManual& open_manual) {
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    bar->setNativeMenuBar(false);
    fill(bar, "&File", FILE_MENU, commands);
    fill(bar, "&View", VIEW_MENU, commands);
    fill(bar, "&Show", SHOW_MENU, commands);
    fill_help(bar, commands, open_manual);
}

// Show is left out because its rows carry no keys; a key added there would need that table in this
// loop as well.
std::vector<MenuShortcut> menu_shortcuts() {
    std::vector<MenuShortcut> out;
    for (std::span<const MenuEntry> menu :
         {std::span<const MenuEntry>(FILE_MENU), std::span<const MenuEntry>(VIEW_MENU)}) {
        for (const MenuEntry& entry : menu) {
            // Skips separators and keyless rows such as "About...". Eight File rows, two View rows
            // and F1 below make eleven entries.
            if (*entry.keys) out.push_back({entry.text, QKeySequence(entry.keys)});
        }
    }
    // Help has no table, so its key is repeated here and must be changed together with fill_help.
    out.push_back({"Operator's Manual", QKeySequence(Qt::Key_F1)});
    return out;
}

}  // namespace orvane
