#pragma once
// The Cue Player pop-out: a zoomable live grid of cue tiles beside the playlist editor,
// its transport, its timing settings and a live sound-level meter.
namespace orvane {

class MainWindow;

// Opens the window, or closes it when it is open and visible (the pop-out rule); a
// hidden one comes back as it was.
void open_preview_window(MainWindow& main);
// Gives "Cue Player Popout", "Playlist Start" and "Playlist Stop" their commands.
void install_cue_player_commands(MainWindow& main);

}  // namespace orvane
