#pragma once
// The time grid that playlist steps and beat pulses fall on: every point is the origin
// plus a count of units (beats, or milliseconds), never the previous point plus a
// rounded interval, so no error adds up however long the show runs and a late wake-up
// moves no later point.
#include <cmath>

namespace orvane {

class StepGrid {
public:
    // The interface's timers wake to the microsecond.
    static constexpr double POINT_TOLERANCE_MS = 1e-3;

    // Point zero at origin_ms, unit_ms to a unit.
    void start(double origin_ms, double unit_ms) {
        origin_ms_ = origin_ms;
        unit_ms_ = unit_ms;
        units_ = 0.0;
        started_ = true;
    }
    // A new unit (a tempo change) from the current point on: the points already passed
    // keep their times.
    void retime(double unit_ms) { start(point_ms(), unit_ms); }
    void step(double units) { units_ += units; }

    bool started() const { return started_; }
    double unit_ms() const { return unit_ms_; }
    double point_ms() const { return origin_ms_ + units_ * unit_ms_; }
    double point_after_ms(double units) const { return origin_ms_ + (units_ + units) * unit_ms_; }

    // The whole number of steps of `units` that fit between the current point and now. A
    // timer set for a point may read the clock a rounding error before it, which counts
    // as on it: otherwise the timer would be set again for the same point, without end.
    double steps_passed(double units, double now_ms) const {
        now_ms += POINT_TOLERANCE_MS;
        if (!(units > 0.0) || !(unit_ms_ > 0.0) || now_ms < point_ms()) return 0.0;
        double count = std::floor((now_ms - point_ms()) / (units * unit_ms_));
        // The division may land a hair either side of a whole step: the grid decides.
        while (count > 0.0 && point_after_ms(count * units) > now_ms) count -= 1.0;
        while (point_after_ms((count + 1.0) * units) <= now_ms) count += 1.0;
        return count;
    }

private:
    double origin_ms_ = 0.0;
    double unit_ms_ = 1.0;
    double units_ = 0.0;
    bool started_ = false;
};

}  // namespace orvane
