/*
 * Puts the playlist's name field, file buttons and transport buttons on a pane and connects them
 * to the app. The name and entries live in the shared PlaylistEditor; the commit action runs
 * before a save or a start, and the reload action runs when a new or loaded playlist's file work
 * reports back.
 */
#include "ui/cues/cue_playlist_files.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "console/app.h"
#include "playlist/playlist_editor.h"
#include "ui/host/guarded_command.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/styles.h"

namespace orvane {

// The widgets belong to pane, and connections made with it as context end with it. Their handlers
// hold this, so this object must live as long as pane.
CuePlaylistFiles::CuePlaylistFiles(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor,
                                   Actions actions)
    : app_(app), editor_(editor), actions_(std::move(actions)) {
    add_name_row(pane, column);
    auto* grid = new QGridLayout;
    add_file_buttons(pane, grid);
    add_transport(pane, grid);
    column->addLayout(grid);
}

void CuePlaylistFiles::show_name() {
    // setText does not emit textEdited, so showing the name does not write it back to the editor.
    name_->setText(qt_text(editor_.name));
}

void CuePlaylistFiles::add_name_row(QWidget* pane, QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel("Playlist Name", pane);
    set_style(caption, "Caption.TLabel");
    row->addWidget(caption);
    name_ = new QLineEdit(qt_text(editor_.name), pane);
    // Each edit goes straight into the editor, so the name needs no commit.
    QObject::connect(name_, &QLineEdit::textEdited, pane,
                     [this](const QString& text) { editor_.name = std_text(text); });
    row->addWidget(name_, 1);
    column->addLayout(row);
}

void CuePlaylistFiles::add_file_buttons(QWidget* pane, QGridLayout* grid) {
    const std::pair<const char*, std::function<void()>> files[] = {
        {"Load Cues", [this] { app_.cues.load_session_cues_from_file(); }},
        {"Save Cues", [this] { app_.cues.save_session_cues(false); }},
        {"New Cue File", [this] { app_.cues.new_session_cues_file(); }},
        {"New Playlist", [this, pane] { app_.playlist.new_preview_playlist_file(false, reload_while_open(pane)); }},
        {"Load Playlist",
         [this, pane] { app_.playlist.load_preview_playlist(std::nullopt, false, reload_while_open(pane)); }},
        {"Save Playlist As",
         [this] {
             // Commit comes first because the entries are read from the editor on the next line.
             actions_.commit();
             app_.playlist.save_preview_playlist_as(editor_.entries, false);
         }},
    };
    int at = 0;
    for (const auto& [text, command] : files) {
        auto* button = new QPushButton(text, pane);
        button->setFocusPolicy(Qt::NoFocus);
        // The copies outlive the local array, which is gone when this function returns.
        QObject::connect(button, &QPushButton::clicked, pane,
                         [this, text = text, command = command] { guarded(app_, text, command); });
        // Three to a row: the fifth button, at 4, lands in row 1, column 1. Column 3 stays free
        // for the transport buttons.
        grid->addWidget(button, at / 3, at % 3);
        ++at;
    }
}

std::function<void()> CuePlaylistFiles::reload_while_open(QWidget* pane) {
    // The file work ends later, off the interface thread: the pane may be gone by then.
    return [this, guard = QPointer<QWidget>(pane)] {
        // The guard turns null when the pane is destroyed and is tested before this is touched, so
        // the pane's life stands in for this object's.
        if (guard) actions_.reload();
    };
}

void CuePlaylistFiles::add_transport(QWidget* pane, QGridLayout* grid) {
    auto* start = new QPushButton("Start Playlist", pane);
    make_learnable_button(start, app_, "action:playlist_start", "Playlist Start", [this] {
        guarded(app_, "Start Playlist", [&] {
            actions_.commit();
            app_.playlist.start_preview_playlist();
        });
    });
    auto* stop = new QPushButton("Stop Playlist", pane);
    make_learnable_button(stop, app_, "action:playlist_stop", "Playlist Stop", [this] {
        guarded(app_, "Stop Playlist", [&] {
            app_.playlist.stop_preview_playlist(false);
            // Set after the stop, so this text replaces any message set during it.
            app_.status.set("Playlist stopped.");
        });
    });
    set_style(stop, "PlaylistStop.TButton");
    // The style follows the running state and not the click, so a start or stop made elsewhere
    // shows here too.
    follow<bool>(start, app_.playlist.preview_playlist_running, [start](const bool& running) {
        set_style(start, running ? "PlaylistStartOn.TButton" : "PlaylistStartOff.TButton");
    });
    grid->addWidget(start, 0, 3);
    grid->addWidget(stop, 1, 3);
}

}  // namespace orvane
