/*
 * Fills the main window's fixture frames with their views and registers the commands for the
 * built-in looks. Both views of a fixture share one FixtureModel, and the pointers are kept in two
 * arrays in fixture order, which the redraw methods loop over. install_live_pages() registers the
 * object with the main window, which from then on forwards its own view calls here. The tab frames
 * and their layouts must exist before that.
 */
#include "ui/live_pages.h"

#include <QLayout>
#include <QTabWidget>

#include "console/app.h"
#include "core/guarded.h"
#include "ui/advanced_dmx_tab.h"
#include "ui/fixture_config_window.h"
#include "ui/main_window.h"
#include "ui/operator_fixture.h"

namespace orvane {
LivePages::LivePages(MainWindow& main) : QObject(&main), main_(main) {
    App& app = main.app();
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        FixtureModel& model = app.fixtures[static_cast<std::size_t>(i)];
        QWidget* live = main.fixture_tab(i);
        auto* page = new OperatorFixture(live, app, model);
        page->open_fixture_tools = [&main] { open_fixture_tools_window(main); };
        live->layout()->addWidget(page);
        operator_views[static_cast<std::size_t>(i)] = page;

        QWidget* advanced = main.advanced_tab(i);
        auto* raw = new AdvancedDMXTab(advanced, app, model);
        advanced->layout()->addWidget(raw);
        advanced_views[static_cast<std::size_t>(i)] = raw;
    }

    // The lambdas refer to app.looks itself, not to this local name, so they stay valid after the
    // constructor returns, for as long as the App lives.
    Looks& looks = app.looks;
    main.set_command("test_card", [&looks] { looks.cue_basic2_test_card(); });
    main.set_command("static_all", [&looks] { looks.cue_static(); });
    main.set_command("cross_color", [&looks] { looks.cue_cross(); });
    main.set_command("blue_test", [&looks] { looks.cue_blue(); });
    main.set_command("slow_orbit", [&looks] { looks.cue_orbit(); });
    main.set_command("open_fixture_tools", [&main] { open_fixture_tools_window(main); });
}

void LivePages::update_highlights() {
    // The guard wraps each page's call rather than the whole loop, so a failure it catches in one
    // page does not cost the others their turn.
    for (AdvancedDMXTab* page : advanced_views) ignoring_failures([&] { page->update_highlights(); });
}

void LivePages::rebind_model_widgets() {
    for (OperatorFixture* page : operator_views) ignoring_failures([&] { page->rebind_model_widgets(); });
    for (AdvancedDMXTab* page : advanced_views) ignoring_failures([&] { page->rebuild(); });
}

void LivePages::refresh_previews() {
    const QTabWidget* tabs = main_.notebook();
    const bool live_visible = !tabs || !tabs->currentWidget() || tabs->currentWidget() == main_.live_tab();
    if (!live_visible) return;
    for (OperatorFixture* page : operator_views) ignoring_failures([&] { page->refresh(); });
}

void LivePages::refresh_info() {
    for (OperatorFixture* page : operator_views) ignoring_failures([&] { page->refresh_output_boxes(); });
}

void LivePages::update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) {
    // Tested before the index is used, since operator_views has no bounds check of its own.
    if (fixture_index < 0 || fixture_index >= FIXTURE_COUNT) return;
    OperatorFixture* page = operator_views[static_cast<std::size_t>(fixture_index)];
    if (page) ignoring_failures([&] { page->update_effect_trigger_buttons(effect_key); });
}

LivePages* install_live_pages(MainWindow& main) {
    // Registered only once the constructor has filled both arrays, so no forwarded request meets
    // missing pages. The main window is the parent and deletes the object.
    auto* pages = new LivePages(main);
    main.add_views(pages);
    return pages;
}

}  // namespace orvane
