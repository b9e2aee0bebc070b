/*
 * Builds both cue pages inside their tabs' layouts, which must already exist, and registers them
 * as views. The command keeps a reference to the app, so the app must outlive it.
 */
#include "ui/cue_pages.h"

#include <QLayout>

#include "console/app.h"
#include "ui/cue_builder_page.h"
#include "ui/cue_grid_page.h"
#include "ui/main_window.h"

namespace orvane {

CuePages install_cue_pages(MainWindow& main) {
    App& app = main.app();
    auto* builder = new CueBuilderPage(main.cue_builder_tab(), app);
    main.cue_builder_tab()->layout()->addWidget(builder);
    main.add_views(builder);
    auto* grid = new CueGridPage(main.cue_tab(), main);
    main.cue_tab()->layout()->addWidget(grid);
    main.add_views(grid);
    main.set_command("add_current_to_cues", [&app] { app.cue_grid.add_current_cue(); });
    return {builder, grid};
}

}  // namespace orvane
