#include "ui/cues/cue_player_window.h"

#include <QVBoxLayout>

#include "console/app.h"
#include "ui/cues/cue_player_panel.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"

namespace orvane {
namespace {

constexpr const char* KEY = "cue_player";

}  // namespace

void open_cue_player_window(Host& host) {
    QWidget* window = host.popouts.make_popout("Orvane Studio Cue Player / Playlist", "1920x1080", KEY, false);
    if (!window) return;
    if (auto* popout = qobject_cast<Popout*>(window)) popout->hide_on_close = true;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CuePlayerWindow(host, window));
    window->setMinimumSize(1280, 720);
    window->show();
}

int render_cue_player_grid(QWidget* window, bool force) {
    if (!window) return -1;
    // The panel is the window's own child; a deep search would walk every tile and
    // blur what the caller measures.
    for (QFrame* frame : window->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* panel = dynamic_cast<CuePlayerWindow*>(frame)) {
            panel->render_grid(force);
            return panel->tile_count();
        }
    }
    return -1;
}

void install_cue_player_commands(Host& host) {
    App& app = host.app;
    host.commands.set(Command::open_cue_player,
                      [&host] { guarded(host.app, "Cue Player", [&] { open_cue_player_window(host); }); });
    host.commands.set(Command::playlist_start,
                      [&app] { guarded(app, "Start Playlist", [&] { app.playlist.start_preview_playlist(); }); });
    host.commands.set(Command::playlist_stop,
                      [&app] { guarded(app, "Stop Playlist", [&] { app.playlist.stop_preview_playlist(); }); });
    host.commands.set(Command::new_playlist,
                      [&app] { guarded(app, "New Playlist", [&] { app.playlist.new_preview_playlist_file(false); }); });
}

}  // namespace orvane
