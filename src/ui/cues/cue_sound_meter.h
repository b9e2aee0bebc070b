#pragma once
// The playlist pane's live sound level: a bar and its reading, polled fast in sound mode,
// slower while the playlist runs, and rarely otherwise.
#include <QTimer>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace orvane {

class App;
class PlaylistEditor;

class CueSoundMeter {
public:
    CueSoundMeter(QWidget* pane, QVBoxLayout* column, App& app, const PlaylistEditor& editor);

    // Reads the level now (the mode changed) and goes on polling.
    void restart() { timer_.start(0); }

private:
    void tick();

    App& app_;
    const PlaylistEditor& editor_;
    QWidget* pane_;
    QFrame* bar_ = nullptr;
    QLabel* reading_ = nullptr;
    QTimer timer_;
};

}  // namespace orvane
