#pragma once
// The Cue Player window's panel: the top bar above the playlist pane and the live grid,
// kept in step with the library and the playlist.
#include <QFrame>
#include <cstddef>

#include "core/views.h"

class QGridLayout;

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

private:
    // The selector and the available list take the library's names.
    void relist_cues(bool force);

    Host& host_;
    App& app_;
    CuePlayerTopBar* top_bar_ = nullptr;
    CuePlaylistPane* playlist_ = nullptr;
    CuePlayerGrid* grid_ = nullptr;
    std::size_t entries_watch_ = 0;
    std::size_t library_watch_ = 0;
};

}  // namespace orvane
