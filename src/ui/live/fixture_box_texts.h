#pragma once
// The texts of a fixture page's Status, Output and Patch boxes, and the colour preset its
// preview draws with.
#include <string>

#include "core/channel_tables.h"
#include "core/frame_streamer.h"

namespace orvane {

class App;
class FixtureModel;

// The texts of the three boxes, line for line as the page shows them.
// Each row shows the value set and, given the frame going out while the output is live,
// the value the wire carries where a gate, an effect or the grand master changes it.
std::string fixture_status_text(const FixtureModel& model, const DmxFrame* wire = nullptr);
std::string output_box_text(const App& app);
std::string patch_box_text(App& app);
// The COLOR_PRESETS entry nearest to a colour value; the earlier entry wins a tie.
const NamedColor& nearest_color_preset(int value);

}  // namespace orvane
