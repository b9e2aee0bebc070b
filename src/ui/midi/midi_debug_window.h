#pragma once
// The MIDI Debug window: every received MIDI message as a time-stamped line.
namespace orvane {

struct Host;

// Opens the window, or closes it when it is open and visible (the pop-out rule).
void open_midi_debug_window(Host& host);

}  // namespace orvane
