#pragma once
// The Load Main Config pop-out, and the File menu's entries for the main configuration.
namespace orvane {

struct Host;

// Opens the window, or closes it when it is open and visible (the pop-out rule).
void open_load_main_config_window(Host& host);

// Gives "New Blank Config...", "Save Main Config", "Save Main Config As...", "Set Current
// As Default Config" and "Load Main Config" their commands.
void install_main_config_commands(Host& host);

}  // namespace orvane
