/*
 * Turns a level into a bar width, a colour and a trigger lamp, whose state is kept between
 * updates.
 */
#include "audio/peak_meter.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

double clamped(double value, double low, double high) {
    // std::clamp would let NaN through, so it becomes the low end.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

}  // namespace

std::string_view meter_bar_color(double level) {
    if (level >= 0.85) return "#ff5656";
    if (level >= 0.6) return "#f0c84a";
    return "#2cd36f";
}

MeterReading PeakMeter::update(double latest, double threshold, double hysteresis) {
    const double p = clamped(latest, 0.0, 1.0);
    const double t = clamped(threshold, 0.01, 1.0);
    const double h = clamped(hysteresis, 0.0, 0.5);
    // With threshold 0.5 and hysteresis 0.1 the lamp lights at 0.5 and goes out at 0.4.
    if (!over_) {
        over_ = p >= t;
    } else if (p <= std::max(0.0, t - h)) {
        over_ = false;
    }
    return {p, static_cast<int>(std::lround(METER_BAR_WIDTH * p)), meter_bar_color(p), over_};
}

}  // namespace orvane
