#pragma once
// The pages and windows that want the engine's redraw requests. The shell hands each
// request of the window on to every one registered here; a page that goes before the
// window removes itself.
#include <optional>
#include <string>
#include <vector>

#include "core/views.h"

namespace orvane {

class PageViews : public Views {
public:
    void add(Views* views);
    void remove(Views* views);

    void rebind_model_widgets() override;
    void update_highlights() override;
    void refresh_previews() override;
    void refresh_info() override;
    void update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) override;
    void refresh_cue_views() override;
    void refresh_midi_mapping_table() override;
    void highlight_midi_mapping_row(const std::string& key) override;
    std::optional<std::string> current_selected_midi_mapping_key() override;

private:
    std::vector<Views*> views_;
};

}  // namespace orvane
