#include "playlist/effect_triggers.h"

namespace orvane {

// The auto-trigger rules arrive with the effect trigger issue; until then the tick only
// keeps its idle period.
void EffectTriggers::tick() {
    effect_trigger_after_id = scheduler_.after(120, [this] {
        effect_trigger_after_id = 0;
        tick();
    });
}

void EffectTriggers::cancel_tick() {
    if (effect_trigger_after_id) scheduler_.cancel(effect_trigger_after_id);
    effect_trigger_after_id = 0;
}

}  // namespace orvane
