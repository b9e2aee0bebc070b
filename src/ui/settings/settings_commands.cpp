/*
 * Fills both operations with lambdas that hold the App by reference, so it must outlive the
 * returned struct.
 */
#include "ui/settings/settings_commands.h"

#include "console/app.h"

namespace orvane {

SettingsCommands default_settings_commands(App& app) {
    SettingsCommands commands;
    commands.new_cue_file = [&app] { app.cues.new_session_cues_file(); };
    commands.get_update = [&app] { app.update.open_update_site(); };
    return commands;
}

}  // namespace orvane
