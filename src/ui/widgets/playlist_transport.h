#pragma once
// A "Start Playlist" button shows whether the playlist runs, wherever it sits.
class QPushButton;

namespace orvane {

class App;

void follow_playlist_running(QPushButton* start, App& app);

}  // namespace orvane
