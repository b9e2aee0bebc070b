/*
 * Lays out the page an operator runs the show from: a strip of show buttons on top, and under it
 * one tab per fixture beside the master rail. The tab frames are made with a layout and no
 * content, and other code fetches them through fixture_frame to fill them. Picking a tab writes
 * the new index to the profile and then refreshes what depends on the current fixture, so the tab
 * widget drives the selection for the rest of the program.
 */
#include "ui/live/live_control_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "console/app.h"
#include "core/guarded.h"
#include "ui/host/commands.h"
#include "ui/host/host.h"
#include "ui/live/master_rail.h"
#include "ui/qt/text.h"
#include "ui/widgets/playlist_transport.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// TabFocus keeps the button reachable with the Tab key, while a mouse click leaves the keyboard
// focus on the control that had it.
QPushButton* strip_button(QWidget* parent, const QString& text, const char* style = "TButton") {
    auto* button = new QPushButton(text, parent);
    set_style(button, style);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

LiveControlPage::LiveControlPage(QWidget* parent, Host& host) : QFrame(parent), host_(host) {
    set_style(this, "Dark.TFrame");
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 6, 0, 0);
    page->setSpacing(6);
    page->addWidget(build_show_strip());

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    // Must run before the addWidget below, because it is what sets fixture_tabs_.
    build_fixture_tabs();
    body->addWidget(fixture_tabs_, 1);
    master_rail_ = new MasterRail(this, host_.app);
    body->addWidget(master_rail_);
    page->addLayout(body, 1);
}

// An index outside the fixtures gives null. The check comes before the cast, since -1 as a size_t
// would be a huge subscript.
QWidget* LiveControlPage::fixture_frame(int index) const {
    return index >= 0 && index < FIXTURE_COUNT ? fixture_frames_[static_cast<std::size_t>(index)] : nullptr;
}

QWidget* LiveControlPage::build_show_strip() {
    auto* strip = new QFrame(this);
    set_style(strip, "Card.TFrame");
    auto* strip_row = new QHBoxLayout(strip);
    strip_row->setContentsMargins(6, 6, 6, 6);
    strip_row->setSpacing(6);
    struct Learnable {
        const char* text;
        const char* style;
        Command command;
        const char* target;
        const char* label;
    };
    const Learnable buttons[] = {
        {"Add Current To Cues", "TButton", Command::add_current_to_cues, "action:add_current_to_cues",
         "Add Current To Cues"},
        {"Start Playlist", "PlaylistStartOff.TButton", Command::playlist_start, "action:playlist_start",
         "Playlist Start"},
        {"Stop Playlist", "PlaylistStop.TButton", Command::playlist_stop, "action:playlist_stop", "Playlist Stop"},
        {"Static All", "TButton", Command::static_all, "action:static_all", "Static All"},
    };
    // The table order is the order on screen, left to right. Only the start button also gets
    // follow_playlist_running.
    for (const Learnable& entry : buttons) {
        QPushButton* button = strip_button(strip, entry.text, entry.style);
        host_.commands.attach_learnable(button, entry.command, entry.target, entry.label);
        if (entry.command == Command::playlist_start) follow_playlist_running(button, host_.app);
        strip_row->addWidget(button);
    }
    strip_row->addStretch(1);
    QPushButton* cue_player = strip_button(strip, "Cue Player Popout");
    host_.commands.attach(cue_player, Command::open_cue_player);
    strip_row->addWidget(cue_player);
    return strip;
}

void LiveControlPage::build_fixture_tabs() {
    fixture_tabs_ = new QTabWidget(this);
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        auto* frame = new QFrame;
        set_style(frame, "Dark.TFrame");
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(6, 6, 6, 6);
        // Kept as a plain pointer: addTab reparents the frame, so the tab widget owns it. The
        // array has four places, so FIXTURE_COUNT must not go above 4.
        fixture_frames_[static_cast<std::size_t>(i)] = frame;
        fixture_tabs_->addTab(frame, qt_text(host_.app.fixtures[static_cast<std::size_t>(i)].name));
    }
    App& app = host_.app;
    // Connected after the loop on purpose: QTabWidget emits currentChanged when its first tab goes
    // in, and an earlier connection would write index 0 to the profile while the page is still
    // being built.
    connect(fixture_tabs_, &QTabWidget::currentChanged, this, [&app](int index) {
        ignoring_failures([&] {
            // The index is stored before the steps that work from the current fixture. If a step
            // throws, the ones after it are skipped.
            app.profile.set_current_fixture_index(index);
            app.sync_top_color_from_current();
            // Hidden pages are not refreshed: the page shown now is, at once.
            app.profile.refresh_info();
            app.profile.schedule_preview_refresh(10);
        });
    });
}

}  // namespace orvane
