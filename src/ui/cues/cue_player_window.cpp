/*
 * Assembles the Cue Player panel, opens it in a pop-out and registers the commands that open it
 * and run the playlist. The panel joins its parts by callbacks: the playlist pane fires cues
 * through the grid, the top bar asks for rebuilds, and the grid has the cue names relisted after
 * one. A library change only marks the grid's cues as changed; a later render does the work.
 */
#include "ui/cues/cue_player_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/cues/cue_available_list.h"
#include "ui/cues/cue_player_grid.h"
#include "ui/cues/cue_player_top_bar.h"
#include "ui/cues/cue_playlist_pane.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/host/popouts.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/styles.h"

namespace orvane {

CuePlayerWindow::CuePlayerWindow(Host& host, QWidget* window) : QFrame(window), host_(host), app_(host.app) {
    set_style(this, "Dark.TFrame");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    // These callbacks reach playlist_ and grid_, which are still null here, so the bar must not
    // call them while it is being built. The grid comes last because it reads the bar's zoom, and
    // its own callback uses the playlist pane.
    top_bar_ = new CuePlayerTopBar(this, app_,
                                   {[this] { render_grid(true); }, [this](bool on) { playlist_->setVisible(on); }});
    outer->addWidget(top_bar_);
    auto* body = new QHBoxLayout;
    playlist_ = new CuePlaylistPane(
        this, app_, {[this](const std::string& name) { grid_->fire(name); }, [this](bool f) { relist_cues(f); }});
    body->addWidget(playlist_);
    grid_ = new CuePlayerGrid(this, app_, *top_bar_, [this] { relist_cues(false); });
    body->addWidget(grid_, 1);
    outer->addLayout(body, 1);
    outer->addWidget(make_status_line());

    // Connected once the widgets exist, since the handlers use them without a null test.
    entries_watch_ = app_.playlist.entries_changed.connect([this] { playlist_->take_over_entries(); });
    library_watch_ = app_.cues.library_changed.connect([this] { grid_->cues_changed(); });
    host_.views.add(this);
    // Forced, so both lists are filled even when the names compare equal, as with an empty
    // library.
    relist_cues(true);
    grid_->render(true);
}

// The app's signals and the host's view list reach this panel by pointer, so they are cut before
// QFrame's destructor deletes the child widgets their handlers use.
CuePlayerWindow::~CuePlayerWindow() {
    app_.playlist.entries_changed.disconnect(entries_watch_);
    app_.cues.library_changed.disconnect(library_watch_);
    host_.views.remove(this);
}

// The console's messages, here too: a show run from this window hears what happened.
QLabel* CuePlayerWindow::make_status_line() {
    status_line_ = new QLabel(this);
    // A message holding markup, such as a file name with <b> in it, is shown as written.
    status_line_->setTextFormat(Qt::PlainText);
    status_line_->setAccessibleName("Status");
    set_style(status_line_, "Status.TLabel");
    bind_label(status_line_, app_.status);
    return status_line_;
}

void CuePlayerWindow::refresh_cue_views() {
    // Marked before the render, which would otherwise take the cues as unchanged and compare only
    // the layout.
    grid_->cues_changed();
    relist_cues(false);
    grid_->render(false);
}

PlaylistEditor& CuePlayerWindow::editor() {
    return playlist_->editor();
}

void CuePlayerWindow::render_grid(bool force) {
    grid_->render(force);
}

QGridLayout* CuePlayerWindow::grid() const {
    return grid_->grid();
}

int CuePlayerWindow::tile_count() const {
    return grid_->tile_count();
}

void CuePlayerWindow::relist_cues(bool force) {
    const std::vector<std::string> names = app_.cues.cue_names();
    CueAvailableList& available = playlist_->available();
    // The two lists are filled together, so comparing one is enough. Order counts: A, B becoming
    // B, A relists, while a cue that changes only its colour does not.
    if (names == available.names() && !force) return;
    top_bar_->list_cues(names);
    available.list(names);
}

namespace {

// raise and make_popout must share this key, or an open window would not be found and a second
// would be built.
constexpr const char* KEY = "cue_player";

}  // namespace

void open_cue_player_window(Host& host) {
    // Open, the show's window comes to the front; it never closes from here.
    if (host.popouts.raise(KEY)) return;
    QWidget* window = host.popouts.make_popout("Orvane Studio Cue Player / Playlist", "1920x1080", KEY, false);
    if (!window) return;
    if (auto* popout = qobject_cast<Popout*>(window)) popout->hide_on_close = true;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Added before the naming below, which is handed the window and can find only the labels
    // already in it.
    layout->addWidget(new CuePlayerWindow(host, window));
    // The playlist's fields are named as the operator reads them, for screen readers.
    name_after_labels(window);
    window->setMinimumSize(960, 540);  // a laptop screen less its title bar and panel
    window->show();
}

int render_cue_player_grid(QWidget* window, bool force) {
    if (!window) return -1;
    // The panel is the window's own child; a deep search would walk every tile and
    // blur what the caller measures.
    for (QFrame* frame : window->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        // CuePlayerWindow declares no Q_OBJECT, so Qt's own casts cannot tell it from another
        // QFrame; dynamic_cast can.
        if (auto* panel = dynamic_cast<CuePlayerWindow*>(frame)) {
            panel->render_grid(force);
            return panel->tile_count();
        }
    }
    return -1;
}

// The handlers keep references to host and its app, so both must outlive the registered commands.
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
