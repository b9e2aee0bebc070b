/*
 * Shows the playlist pane's sound level as a coloured bar with a number beside it. A single-shot
 * timer drives it: each tick checks the window, the playlist mode and the preview flag, redraws
 * from the latest peak and starts the timer again with a delay that suits what it found. Each path
 * through tick has to restart the timer, or polling stops until restart is called.
 */
#include "ui/cues/cue_sound_meter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "console/app.h"
#include "core/text.h"
#include "playlist/playlist_editor.h"
#include "ui/widgets/styles.h"

namespace orvane {

CueSoundMeter::CueSoundMeter(QWidget* pane, QVBoxLayout* column, App& app, const PlaylistEditor& editor)
    : app_(app), editor_(editor), pane_(pane) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Live Peak", pane));
    auto* trough = new QFrame(pane);
    trough->setFixedSize(172, 16);
    set_style(trough, "MeterTrough.TFrame");
    bar_ = new QFrame(trough);
    bar_->setGeometry(1, 1, 0, 14);
    row->addWidget(trough);
    reading_ = new QLabel("0.00", pane);
    set_style(reading_, "Reading.TLabel");
    row->addWidget(reading_);
    row->addStretch(1);
    column->addLayout(row);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, pane, [this] { tick(); });
    timer_.start(0);
}

void CueSoundMeter::tick() {
    QWidget* window = pane_->window();
    // While the window is hidden, only this check runs, about three times a second: no peak is
    // read and no monitor is started.
    if (!window || !window->isVisible()) {
        timer_.start(300);
        return;
    }
    const bool sound = editor_.mode == PlaylistMode::sound;
    const bool running = app_.playlist.preview_playlist_running.get();
    if (sound && !app_.audio.audio_stream_open()) app_.audio.start_audio_peak_monitor();
    const double level = sound || running ? std::clamp(app_.audio.read_audio_peak_latest(), 0.0, 1.0) : 0.0;
    reading_->setText(QString::number(level, 'f', 2));
    const char* colour = level < 0.6 ? "#2cd36f" : level < 0.85 ? "#f0c84a" : "#ff5656";
    // The trough is 172 px wide and the bar keeps 1 px free at each side, so level 1.0 fills 170
    // px and 0.5 fills 85.
    bar_->setGeometry(1, 1, static_cast<int>(std::lround(170 * level)), 14);
    set_fill(bar_, colour);
    timer_.start(sound ? 50 : running ? 90 : 180);
}

}  // namespace orvane
