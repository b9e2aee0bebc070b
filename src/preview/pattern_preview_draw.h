#pragma once
// The still picture of one fixture's pattern: frame, pattern icon or effect sketch,
// colour scheme, caption and (on the fixture page) the slot line, as a list of items.
#include <string>
#include <vector>

#include "core/frame_streamer.h"
#include "core/json.h"
#include "preview/preview_item.h"

namespace orvane {

class FixtureModel;

// The channel values the picture depends on, and the drawing area.
struct PreviewInput {
    int width = 380;
    int height = 170;
    int group = 0;
    int graphic = 0;
    // Fallback drawing colour, "#rrggbb", used when color_dmx is absent or unreadable.
    std::string color = "#ffffff";
    int effect = 0;
    int size = 85;
    // The colour channel value; null when absent.
    Json color_dmx;
    bool show_debug = true;
    // Where the beam stands: 128 is the centre of the area.
    int x_pos = 128;
    int y_pos = 128;
    // Why nothing lights the rig; the picture is then only a shadow of the pattern set.
    std::string dark_reason;
};

std::vector<PreviewItem> draw(const PreviewInput& input);
// As above, into a canvas of the input's size whose item storage is reused.
void draw(PreviewCanvas& canvas, const PreviewInput& input);

// The input for a fixture's current values, with the nearest preset's swatch as fallback.
PreviewInput preview_input_for(const FixtureModel& fixture, int width, int height, bool show_debug = false);
// The input for what the fixture's slots carry in wire, the frame the engine sends: the
// gates, the grand master, panic and blackout all show. While the master goes out at 0
// the picture is the shadow of the fixture's own values, and dark_reason says why.
PreviewInput preview_input_on_wire(const FixtureModel& fixture, const DmxFrame& wire, const std::string& dark_reason,
                                   int width, int height, bool show_debug = false);

// Which icon basic-1 slot s (0-63) shows.
int basic1_icon_for_slot(int slot);

}  // namespace orvane
