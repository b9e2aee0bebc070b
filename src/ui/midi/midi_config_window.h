#pragma once
// The MIDI Config pop-out (profiles, ports, the mapping editor and the live mapping table),
// with the menu and toolbar commands of the MIDI windows.
namespace orvane {

struct Host;

// Opens the window, or closes it when it is open and visible (the pop-out rule).
void open_midi_window(Host& host);

// Gives "MIDI", "MIDI Settings..." and "MIDI Debug" their commands.
void install_midi_window_commands(Host& host);

}  // namespace orvane
