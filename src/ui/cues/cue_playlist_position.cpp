/*
 * Shows where the running playlist stands and passes the current row on to the table. Each refresh
 * goes through show_now(), called once at the start, then on every step and, while a due time is
 * known, by a timer that moves the countdown. The text is built afresh each time from the
 * playlist, the scheduler's clock and the tempo.
 */
#include "ui/cues/cue_playlist_position.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "console/app.h"
#include "core/guarded.h"
#include "playlist/playlist_mode.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

constexpr int TICK_MS = 100;

std::string one_decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

// Steps count from 0 but read from 1: step 2 of 12 entries gives "3 / 12". With 900 ms left, ms
// mode ends in "next in 0.9 s", and bpm mode at 500 ms a beat in "next in 1.8 beats".
std::string playlist_position_text(App& app) {
    const Playlist& playlist = app.playlist;
    const int step = playlist.current_step();
    if (step < 0) return "Stopped";
    const PlaylistMode mode = playlist.preview_playlist_mode.get();
    std::string text = std::to_string(step + 1) + " / " + std::to_string(playlist.preview_playlist_entries.size()) +
                       " · " + std::string(playlist_mode_text(mode)) + " · ";
    const std::optional<double> due = playlist.next_step_due_ms();
    if (!due) return text + "waiting for a peak";
    // A step already due reads as 0.0 rather than a negative time.
    const double left_ms = std::max(0.0, *due - app.scheduler.monotonic_ms());
    if (mode == PlaylistMode::bpm) {
        // The floor of 1 ms keeps the division below from meeting zero.
        const double beat_ms = std::max(1.0, app.tempo.playlist_beat_ms(1.0));
        return text + "next in " + one_decimal(left_ms / beat_ms) + " beats";
    }
    return text + "next in " + one_decimal(left_ms / 1000.0) + " s";
}

CuePlaylistPosition::CuePlaylistPosition(QWidget* pane, QVBoxLayout* column, App& app,
                                         std::function<void(int row)> mark_row)
    : QObject(pane), app_(app), mark_row_(std::move(mark_row)) {
    label_ = new QLabel("Stopped", pane);
    label_->setObjectName("playlist_position");
    label_->setAccessibleName("Playlist position");
    set_style(label_, "Reading.TLabel");
    column->addWidget(label_);
    tick_.setInterval(TICK_MS);
    connect(&tick_, &QTimer::timeout, this, [this] { ignoring_failures([&] { show_now(); }); });
    // This connection is not tied to the QObject's lifetime and its lambda holds this, so the
    // destructor must disconnect it.
    stepped_ = app_.playlist.stepped.connect([this] { ignoring_failures([&] { show_now(); }); });
    show_now();
}

CuePlaylistPosition::~CuePlaylistPosition() {
    app_.playlist.stepped.disconnect(stepped_);
}

void CuePlaylistPosition::show_now() {
    const int step = app_.playlist.current_step();
    label_->setText(qt_text(playlist_position_text(app_)));
    mark_row_(step);
    // The countdown moves only while steps run by time or beats.
    const bool counting = app_.playlist.next_step_due_ms().has_value();
    // Starting an active timer would begin its interval again, so it is left to run on. Without a
    // due time it stops, and the next step signal brings the text up to date.
    if (counting && !tick_.isActive()) tick_.start();
    if (!counting) tick_.stop();
}

}  // namespace orvane
