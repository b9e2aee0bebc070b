#pragma once
// The MIDI Config pop-out (profiles, ports, the mapping editor and the live mapping table)
// and the MIDI Debug monitor, with their menu and toolbar commands.
namespace orvane {

class MainWindow;

// Opens the window, or closes it when it is open and visible (the pop-out rule).
void open_midi_window(MainWindow& main);
void open_midi_debug_window(MainWindow& main);

// Gives "MIDI", "MIDI Settings..." and "MIDI Debug" their commands.
void install_midi_window_commands(MainWindow& main);

}  // namespace orvane
