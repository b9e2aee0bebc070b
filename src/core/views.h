#pragma once
// What the engine asks the screen to do. The main window implements it; without a
// window (tests, start-up) every request is a no-op.
#include <string>

namespace orvane {

class Views {
public:
    virtual ~Views() = default;
    // The profile changed: pages rebuild their channel controls for the new map.
    virtual void rebind_model_widgets() {}
    virtual void refresh_previews() {}
    virtual void refresh_info() {}
    // A fixture's effect output switch changed: its page recolours that effect's
    // trigger buttons (an empty key: all of them).
    virtual void update_effect_trigger_buttons(int /*fixture_index*/, const std::string& /*effect_key*/) {}
    // The current fixture's colour changed: the toolbar colour control follows it.
    virtual void sync_top_color_from_current() {}
    // Destroy every child window of the main window (last steps of closing).
    virtual void destroy_windows() {}
};

}  // namespace orvane
