#pragma once
// The menu bar's File, View, Show and Help menus, each entry wired to its command and
// its shortcut (the shortcuts the manual lists).
#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QMenuBar;

namespace orvane {

class CommandRegistry;

// What the Help menu opens besides About: the manual at one of its sections.
using OpenManual = std::function<void(const QString& section)>;

void build_menus(QMenuBar* bar, CommandRegistry& commands, const OpenManual& open_manual = {});

// Every menu shortcut with the entry's text, for the manual's key list and its tests.
struct MenuShortcut {
    QString entry;
    QKeySequence keys;
};
std::vector<MenuShortcut> menu_shortcuts();

}  // namespace orvane
