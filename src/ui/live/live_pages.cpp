/*
 * Fills the frames of both page sets, one operator page and one raw DMX page per fixture, and then
 * acts as the engine's way to reach them. The constructor creates the pages and sets the commands,
 * and install_live_pages registers the finished object with the host's views. From then on redraw
 * requests arrive through the Views overrides and are passed to the pages, mostly to those on
 * screen. Calls to a page are guarded one at a time, so a page that fails does not keep the next
 * from its update.
 */
#include "ui/live/live_pages.h"

#include <QLayout>
#include <QTabWidget>

#include "console/app.h"
#include "core/guarded.h"
#include "ui/host/commands.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/live/advanced_dmx_tab.h"
#include "ui/live/effect_trigger_strip.h"
#include "ui/live/fixture_config_window.h"
#include "ui/live/live_control_page.h"
#include "ui/live/operator_fixture.h"

namespace orvane {
// Being a child of the live page, this object is deleted with it. Each live and advanced frame
// must already have a layout, because the pages are added through layout() without a check.
LivePages::LivePages(Host& host, LiveControlPage& live_page, const std::array<QWidget*, 4>& advanced_frames)
    : QObject(&live_page), app_(host.app), live_(live_page) {
    App& app = host.app;
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        FixtureModel& model = app.fixtures[static_cast<std::size_t>(i)];
        QWidget* live = live_page.fixture_frame(i);
        auto* page = new OperatorFixture(live, app, model);
        // Set after the page is built, so the page has to look at this callback when its button is
        // clicked, not during construction.
        page->open_fixture_config = [&host] { open_fixture_config_window(host); };
        live->layout()->addWidget(page);
        operator_views[static_cast<std::size_t>(i)] = page;

        QWidget* advanced = advanced_frames[static_cast<std::size_t>(i)];
        auto* raw = new AdvancedDMXTab(advanced, app, model);
        advanced->layout()->addWidget(raw);
        advanced_views[static_cast<std::size_t>(i)] = raw;
    }

    Looks& looks = app.looks;
    // These handlers hold references to the looks and the host, so both must outlive the command
    // table's use of them.
    host.commands.set(Command::test_card, [&looks] { looks.cue_basic2_test_card(); });
    host.commands.set(Command::static_all, [&looks] { looks.cue_static(); });
    host.commands.set(Command::cross_color, [&looks] { looks.cue_cross(); });
    host.commands.set(Command::blue_test, [&looks] { looks.cue_blue(); });
    host.commands.set(Command::slow_orbit, [&looks] { looks.cue_orbit(); });
    host.commands.set(Command::open_fixture_config, [&host] { open_fixture_config_window(host); });
}

void LivePages::update_highlights() {
    for (AdvancedDMXTab* page : advanced_views) ignoring_failures([&] { page->update_highlights(); });
}

void LivePages::rebind_model_widgets() {
    for (OperatorFixture* page : operator_views) ignoring_failures([&] { page->rebind_model_widgets(); });
    for (AdvancedDMXTab* page : advanced_views) ignoring_failures([&] { page->rebuild(); });
}

// isHidden reads the live page's own hidden flag, and isVisibleTo checks the page's ancestors only
// up to the live page. The answer therefore does not depend on whether the window around them is
// showing.
bool LivePages::shown(const OperatorFixture& page) const {
    // A notebook hides every page but its current one; a page is refreshed as it is picked.
    return !live_.isHidden() && page.isVisibleTo(&live_);
}

void LivePages::refresh_previews() {
    for (OperatorFixture* page : operator_views) {
        if (shown(*page)) ignoring_failures([&] { page->refresh(); });
    }
}

void LivePages::refresh_info() {
    for (OperatorFixture* page : operator_views) {
        if (shown(*page)) ignoring_failures([&] { page->refresh_output_boxes(); });
    }
    // A hidden Advanced DMX page catches up when it is shown.
    const DmxFrame wire = app_.output.build_values();
    // One frame is built for the whole pass, so the visible pages are compared with the same
    // output values.
    for (AdvancedDMXTab* page : advanced_views) {
        if (page->isVisible()) ignoring_failures([&] { page->show_held_notes(wire); });
    }
}

// An index outside the fixtures is ignored, as is a place in operator_views that holds no page.
void LivePages::update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) {
    if (fixture_index < 0 || fixture_index >= FIXTURE_COUNT) return;
    OperatorFixture* page = operator_views[static_cast<std::size_t>(fixture_index)];
    if (page) ignoring_failures([&] { page->effect_triggers()->update_buttons(effect_key); });
}

// Registration waits until the constructor has returned, so requests meet complete pages. The
// result belongs to the live page and is not the caller's to delete.
LivePages* install_live_pages(Host& host, LiveControlPage& live, const std::array<QWidget*, 4>& advanced_frames) {
    auto* pages = new LivePages(host, live, advanced_frames);
    host.views.add(pages);
    return pages;
}

}  // namespace orvane
