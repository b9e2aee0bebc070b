#pragma once
// The live level meter of the sound settings: the level as a bar and a trigger lamp that
// lights at the threshold and goes out only below threshold minus hysteresis.
#include <string_view>

namespace orvane {

inline constexpr int METER_BAR_WIDTH = 220;

struct MeterReading {
    double level = 0.0;  // 0-1
    int bar_width = 0;   // px of METER_BAR_WIDTH
    std::string_view bar_color;
    bool over = false;
};

// #2cd36f below 0.6, #f0c84a from 0.6, #ff5656 from 0.85.
std::string_view meter_bar_color(double level);

class PeakMeter {
public:
    // One tick: the latest full level, the peak threshold and the hysteresis, each
    // clamped to its range first (NaN reads as 0).
    MeterReading update(double latest, double threshold, double hysteresis);
    bool over() const { return over_; }

private:
    bool over_ = false;
};

}  // namespace orvane
