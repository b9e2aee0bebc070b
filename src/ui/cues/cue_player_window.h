#pragma once
// The Cue Player pop-out: a zoomable live grid of cue tiles beside the playlist editor,
// its transport, its timing settings and a live sound-level meter.
class QWidget;

namespace orvane {

struct Host;

// Opens the window, or closes it when it is open and visible (the pop-out rule); a
// hidden one comes back as it was.
void open_cue_player_window(Host& host);
// Gives "Cue Player Popout", "Start Playlist", "Stop Playlist" and "New Playlist" their
// commands.
void install_cue_player_commands(Host& host);
// For the measuring programs: the grid of the Cue Player inside window drawn as its poll
// draws it (force: rebuilt even when nothing changed). Returns the tiles shown, -1 when
// window holds no Cue Player.
int render_cue_player_grid(QWidget* window, bool force);

}  // namespace orvane
