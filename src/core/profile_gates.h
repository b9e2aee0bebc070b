#pragma once
// The channel profile in force, the start addresses, the current fixture, and the gates
// every value passes on its way to the wire.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/channel_tables.h"
#include "core/observable.h"

namespace orvane {

class App;
class FixtureModel;

class ProfileGates {
public:
    explicit ProfileGates(App& app);

    std::string current_mode_name() const { return mode_var.get(); }
    ChannelMap current_map() const;
    int current_fixture_index() const { return current_fixture_index_; }
    FixtureModel& current_fixture();
    // The window reports which fixture tab is selected.
    void set_current_fixture_index(int index);

    void load_mode(std::string_view mode);

    int effect_output_value(int fixture, std::string_view key, int value) const;
    void update_patch();
    void update_highlights();
    void schedule_preview_refresh();
    void refresh_previews();
    void refresh_info();

    Observable<std::string> mode_var{std::string(MODE_16_NAME)};
    // Constructed last among the App's state, as the start-up order asks.
    std::array<std::unique_ptr<Observable<int>>, 4> start_vars;
    std::map<std::string, bool> effect_toggle_state;
    // Never stored: every run starts with Aperture FX locked.
    Observable<bool> aperture_fx_unlocked{false};
    Observable<bool> scale_speed_zone_enabled{false};
    Observable<int> mouse_wheel_step{1};
    bool preview_refresh_pending = false;
    Observable<std::string> patch{"Patch OK"};

private:
    App& app_;
    int current_fixture_index_ = 0;
};

}  // namespace orvane
