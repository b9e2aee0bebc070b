/*
 * Runs PeakMeter::update on tables of levels and compares the bar colour, bar width and over flag
 * with worked values. The bar cases take a new meter each, while the trigger steps share one,
 * because their result depends on the steps before.
 */
#include "audio/peak_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvane {
namespace {

TEST(PeakMeter, BarColourAndWidthFollowTheLevel) {
    struct Case {
        double level;
        const char* color;
        int width;
    };
    // The width is the level held to 0..1 times 220, rounded: 0.59 gives 129.8, so 130, and 1.7
    // gives 220.
    for (const Case& c :
         {Case{0.85, "#ff5656", 187}, Case{0.6, "#f0c84a", 132}, Case{0.59, "#2cd36f", 130}, Case{0.0, "#2cd36f", 0},
          Case{1.7, "#ff5656", 220}, Case{-1, "#2cd36f", 0}, Case{NAN, "#2cd36f", 0}}) {
        PeakMeter meter;
        const MeterReading reading = meter.update(c.level, 0.5, 0.05);
        EXPECT_EQ(reading.bar_color, c.color) << c.level;
        EXPECT_EQ(reading.bar_width, c.width) << c.level;
    }
}

// One meter through a run of levels: it lights at the threshold and goes out only at or
// below threshold minus hysteresis.
TEST(PeakMeter, TriggerHoldsThroughTheHysteresis) {
    struct Step {
        double level, threshold, hysteresis;
        bool over;
    };
    // A hysteresis of 0.9 would put the release point at -0.4; it stops at 0, so 0.01 holds and
    // 0.0 goes out.
    const std::vector<Step> steps = {
        {0.49, 0.5, 0.1, false}, {0.50, 0.5, 0.1, true},  {0.45, 0.5, 0.1, true},  {0.41, 0.5, 0.1, true},
        {0.40, 0.5, 0.1, false}, {0.45, 0.5, 0.1, false}, {0.99, 0.5, 0.9, true},  {0.01, 0.5, 0.9, true},
        {0.0, 0.5, 0.9, false},  {0.02, 0.0, 0.0, true},  {0.01, 0.0, 0.0, false},
    };
    PeakMeter meter;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(meter.update(s.level, s.threshold, s.hysteresis).over, s.over) << "step " << i;
    }
}

}  // namespace
}  // namespace orvane
