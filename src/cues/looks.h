#pragma once
// The built-in and random looks, and which parts of a fixture the random look may touch.
#include "core/observable.h"

namespace orvane {

class App;

class Looks {
public:
    explicit Looks(App& app) : app_(app) {}

    Observable<bool> randomize_effect{true};
    Observable<bool> randomize_effect_speed{true};
    Observable<bool> randomize_strobe{true};
    Observable<bool> randomize_color{true};
    Observable<bool> randomize_color_flow{true};
    Observable<bool> randomize_gradient{true};
    Observable<bool> randomize_wave{true};
    Observable<bool> randomize_auto_scale{true};
    Observable<bool> randomize_rotate{true};

private:
    [[maybe_unused]] App& app_;
};

}  // namespace orvane
