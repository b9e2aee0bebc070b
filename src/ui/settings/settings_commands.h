#pragma once
// Operations of other subsystems the Settings window offers; an empty one leaves its
// button disabled with "Unavailable" beside it.
#include <functional>

namespace orvane {

class App;

struct SettingsCommands {
    std::function<void()> new_cue_file;
    std::function<void()> get_update;
};
SettingsCommands default_settings_commands(App& app);

}  // namespace orvane
