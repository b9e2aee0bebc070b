#include "ui/shell/menus.h"

#include <QMenu>
#include <QMenuBar>
#include <optional>
#include <span>

#include "ui/host/commands.h"

namespace orvane {
namespace {

struct MenuEntry {
    const char* text;  // empty: a separator
    std::optional<Command> command;
};

const MenuEntry FILE_MENU[] = {
    {"Settings / Output...", Command::open_settings},
    {"MIDI Settings...", Command::open_midi_config},
    {"Fixture Config...", Command::open_fixture_config},
    {"", std::nullopt},
    {"New Blank Config...", Command::new_main_config},
    {"Save Main Config", Command::save_main_config},
    {"Save Main Config As...", Command::save_main_config_as},
    {"Set Current As Default Config", Command::save_main_config_default},
    {"Load Main Config", Command::open_load_main_config},
    {"", std::nullopt},
    {"About...", Command::open_about},
    {"", std::nullopt},
    {"Exit", Command::exit},
};
const MenuEntry VIEW_MENU[] = {{"Cue Player Popout", Command::open_cue_player},
                               {"MIDI Debug", Command::open_midi_debug}};
// The looks that light the whole rig sit at the far end, away from the panic.
const MenuEntry SHOW_MENU[] = {{"Arm / Disarm", Command::toggle_arm},
                               {"Panic Blackout", Command::panic},
                               {"", std::nullopt},
                               {"Cross Color", Command::cross_color},
                               {"Blue Test", Command::blue_test},
                               {"Slow Orbit", Command::slow_orbit},
                               {"", std::nullopt},
                               {"Test Card", Command::test_card},
                               {"Static All", Command::static_all}};

void fill(QMenuBar* bar, const QString& title, std::span<const MenuEntry> entries, CommandRegistry& commands) {
    QMenu* menu = bar->addMenu(title);
    menu->setTearOffEnabled(false);
    for (const MenuEntry& entry : entries) {
        if (!entry.command) {
            menu->addSeparator();
            continue;
        }
        commands.attach(menu->addAction(entry.text), *entry.command);
    }
}

}  // namespace

void build_menus(QMenuBar* bar, CommandRegistry& commands) {
    bar->setNativeMenuBar(false);
    fill(bar, "File", FILE_MENU, commands);
    fill(bar, "View", VIEW_MENU, commands);
    fill(bar, "Show", SHOW_MENU, commands);
}

}  // namespace orvane
