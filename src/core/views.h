#pragma once
// What the engine asks the screen to do. The main window implements it; without a
// window (tests, start-up) every request is a no-op.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

class Views {
public:
    virtual ~Views() = default;
    // The profile changed: pages rebuild their channel controls for the new map.
    virtual void rebind_model_widgets() {}
    virtual void refresh_previews() {}
    virtual void refresh_info() {}
    // Channel values changed what the Advanced DMX rows highlight.
    virtual void update_highlights() {}
    // A fixture's effect output switch changed: its page recolours that effect's
    // trigger buttons (an empty key: all of them).
    virtual void update_effect_trigger_buttons(int /*fixture_index*/, const std::string& /*effect_key*/) {}
    // The cue library changed or was loaded: the cue lists and grids redraw.
    virtual void refresh_cue_views() {}
    // The current fixture's colour changed: the toolbar colour control follows it.
    virtual void sync_top_color_from_current() {}
    // The MIDI mappings changed: the mapping table (when shown) rebuilds.
    virtual void refresh_midi_mapping_table() {}
    // The MIDI window opens when it is not open.
    virtual void open_midi_window() {}
    // The mapping table marks the row of key as the active one.
    virtual void highlight_midi_mapping_row(const std::string& /*key*/) {}
    // The key of the mapping table's selected row, while the table is shown.
    virtual std::optional<std::string> current_selected_midi_mapping_key() { return std::nullopt; }
    // Destroy every child window of the main window (last steps of closing).
    virtual void destroy_windows() {}
    // Geometry texts "{width}x{height}+{x}+{y}": the main window's now (empty without
    // one), applying one to it, and every keyed pop-out window open now.
    virtual std::string read_main_window_geometry() { return ""; }
    virtual void apply_main_window_geometry(const std::string& /*geometry*/) {}
    virtual std::vector<std::pair<std::string, std::string>> open_popout_geometries() { return {}; }
};

// The views the engine talks to now: a null object until a window registers, so a
// subsystem holds this slot and never a window that may come and go.
class ViewsSlot {
public:
    Views& operator()() const { return *current_; }
    void set(Views* views) { current_ = views ? views : &none_; }

private:
    Views none_;
    Views* current_ = &none_;
};

}  // namespace orvane
