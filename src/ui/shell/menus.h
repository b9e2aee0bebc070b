#pragma once
// The menu bar's File, View and Show menus, each entry wired to its command.
class QMenuBar;

namespace orvane {

class CommandRegistry;

void build_menus(QMenuBar* bar, CommandRegistry& commands);

}  // namespace orvane
