/*
 * Creates both cue pages, lays each into its frame and adds each to the host's views.
 */
#include "ui/cues/cue_pages.h"

#include <QLayout>

#include "console/app.h"
#include "ui/cues/cue_builder_page.h"
#include "ui/cues/cue_grid_page.h"
#include "ui/host/commands.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"

namespace orvane {

// Both frames must already have a layout, because layout() returns null without one. The returned
// pointers do not own the pages; their parent frames do.
CuePages install_cue_pages(Host& host, QWidget* cue_frame, QWidget* cue_builder_frame) {
    App& app = host.app;
    auto* builder = new CueBuilderPage(cue_builder_frame, app);
    cue_builder_frame->layout()->addWidget(builder);
    host.views.add(builder);
    auto* grid = new CueGridPage(cue_frame, host);
    cue_frame->layout()->addWidget(grid);
    host.views.add(grid);
    host.commands.set(Command::add_current_to_cues, [&app] { app.cue_grid.add_current_cue(); });
    return {builder, grid};
}

}  // namespace orvane
