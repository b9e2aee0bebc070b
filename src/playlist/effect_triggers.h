#pragma once
// The effect trigger buttons and their beat and peak auto-triggers.
#include "core/json.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "playlist/effect_auto_config.h"

namespace orvane {

class EffectTriggers {
public:
    explicit EffectTriggers(Scheduler& scheduler) : scheduler_(scheduler) {}

    // One pass of the auto-triggers; re-arms itself.
    void tick();
    void cancel_tick();

    Observable<double> effect_trigger_beats{1.0};
    Observable<bool> effect_trigger_sync{true};
    Observable<bool> effect_peak_to_speed{false};
    // "{fixture}:{channel key}" -> auto-trigger settings.
    EffectAutoConfigs effect_trigger_auto;
    TimerId effect_trigger_after_id = 0;

private:
    Scheduler& scheduler_;
};

}  // namespace orvane
