/*
 * Keeps a button's look in step with the playlist's running flag: each value reported picks the On
 * or Off style name.
 */
#include "ui/widgets/playlist_transport.h"

#include <QPushButton>

#include "console/app.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {

void follow_playlist_running(QPushButton* start, App& app) {
    follow<bool>(start, app.playlist.preview_playlist_running, [start](const bool& running) {
        set_style(start, running ? "PlaylistStartOn.TButton" : "PlaylistStartOff.TButton");
    });
}

}  // namespace orvane
