#include "core/profile_gates.h"

#include "core/app.h"

namespace orvane {

ProfileGates::ProfileGates(App& app) : app_(app) {
    const int starts[] = {1, 17, 33, 49};
    for (int i = 0; i < 4; ++i) start_vars[i] = std::make_unique<Observable<int>>(starts[i]);
}

ChannelMap ProfileGates::current_map() const {
    return mode_var.get() == MODE_20_NAME ? ChannelMap(MODE_20) : ChannelMap(MODE_16);
}

FixtureModel& ProfileGates::current_fixture() { return app_.fixtures[current_fixture_index_]; }

void ProfileGates::set_current_fixture_index(int index) {
    current_fixture_index_ = (index >= 0 && index < 4) ? index : 0;
}

// Until the profile issue lands only the 16CH profile is put in force.
void ProfileGates::load_mode(std::string_view) {
    for (FixtureModel& fixture : app_.fixtures) fixture.rebuild_vars();
}

// The gates, the patch check and the highlight rules arrive with the profile issue.
int ProfileGates::effect_output_value(int, std::string_view, int value) const { return value; }
void ProfileGates::update_patch() {}
void ProfileGates::update_highlights() {}
void ProfileGates::schedule_preview_refresh() {}
void ProfileGates::refresh_previews() { app_.views().refresh_previews(); }
void ProfileGates::refresh_info() { app_.views().refresh_info(); }

}  // namespace orvane
