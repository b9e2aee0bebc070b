#pragma once
// The Cue Player pop-out: a zoomable live grid of cue tiles beside the playlist editor,
// its transport, its timing settings and a live sound-level meter. The window's content
// keeps its top bar, playlist pane and live grid in step with the library and the
// playlist.
#include <QFrame>
#include <cstddef>

#include "core/views.h"

class QGridLayout;
class QLabel;
class QWidget;

namespace orvane {

class App;
class CuePlayerGrid;
class CuePlayerTopBar;
class CuePlaylistPane;
class PlaylistEditor;
struct Host;

class CuePlayerWindow : public QFrame, public Views {
public:
    CuePlayerWindow(Host& host, QWidget* window);
    ~CuePlayerWindow() override;

    void refresh_cue_views() override;

    // What the tests and the benchmark drive.
    PlaylistEditor& editor();
    void render_grid(bool force);
    QGridLayout* grid() const;
    int tile_count() const;
    CuePlayerTopBar* top_bar() const { return top_bar_; }
    QLabel* status_line() const { return status_line_; }

private:
    // The selector and the available list take the library's names.
    void relist_cues(bool force);
    QLabel* make_status_line();

    Host& host_;
    App& app_;
    CuePlayerTopBar* top_bar_ = nullptr;
    CuePlaylistPane* playlist_ = nullptr;
    CuePlayerGrid* grid_ = nullptr;
    QLabel* status_line_ = nullptr;
    std::size_t entries_watch_ = 0;
    std::size_t library_watch_ = 0;
};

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
