#pragma once
// The main configuration file: where it lives, what the operator chose about saving it,
// and the operations that write it and read it back.
#include <functional>
#include <string>

#include "core/dialogs.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "core/views.h"
#include "persistence/save_watch.h"

namespace orvane {

// What the main configuration file holds. It spans every subsystem, so the composition
// root provides it.
class MainConfigContent {
public:
    virtual ~MainConfigContent() = default;
    // Every member in file order, from the state held now.
    virtual Json main_config_payload() = 0;
    // Applies a parsed configuration in its fixed order: empty on success, else the
    // reason the load stopped.
    virtual std::string apply_main_config(const Json& data) = 0;
};

class Persistence {
public:
    Persistence(Scheduler& scheduler, Dialogs& dialogs, Observable<std::string>& status, const ViewsSlot& views,
                MainConfigContent& content)
        : saves(scheduler, status), views(views), dialogs_(dialogs), status_(status), content_(content) {}

    Json main_config_payload();
    // Each returns whether the file was written; quiet calls report nothing.
    bool save_main_config(bool quiet = true);
    bool save_main_config_as(bool quiet = false);
    bool save_main_config_default(bool quiet = false);
    // The running settings to a path the operator chose (the close question's "Save
    // Elsewhere"); it becomes the current file.
    bool save_main_config_to(const std::string& path);
    // A new file holding an empty object becomes the current one; the running settings
    // stay, so the next save fills it.
    bool new_main_config(bool quiet = false);
    // Writes only save_on_close into the current (or working) and the default file.
    void persist_save_on_close_preference();
    // An empty path loads the default main configuration.
    bool load_main_config(bool quiet = true, const std::string& path = "");
    void load_startup_main_config();
    // Whether the running settings differ from what was last loaded, saved or found at
    // start-up: what a load would replace without a trace.
    bool settings_changed();

    // Every file the console failed to save, for all of them: the warning, the retries.
    SaveWatch saves;
    Observable<bool> save_on_close{true};
    // {"main": geometry, "popouts": {key: geometry}}
    Json window_geometry = Json{{"main", "1920x1080"}, {"popouts", Json::object()}};
    std::string last_saved_main_config_path;
    std::string last_loaded_main_config_path;
    std::string current_main_config_path;

    // The window geometry record reads and applies the windows through these.
    const ViewsSlot& views;

private:
    // One save: choose_target names the file (empty when the operator cancelled), content
    // is what it gets. Returns the file written, or empty; failures go to a box titled title.
    std::string write_config(const std::string& title, bool quiet, const std::function<std::string()>& choose_target,
                             const std::function<std::string(const std::string&)>& content,
                             const std::function<void()>& retry);
    // The payload with its own path in it.
    std::string payload_text(const std::string& own_path);
    std::string choose_file(const std::string& title, const std::string& proposed);
    void became_current(const std::string& path, const std::string& message, bool quiet);
    void report_failure(const std::string& title, const std::string& text, bool quiet);

    Dialogs& dialogs_;
    Observable<std::string>& status_;
    MainConfigContent& content_;
    // The settings as the last load, save or start-up left them; null before any.
    Json kept_settings_;
};

// The file dialogs' types for main configurations.
inline constexpr const char* MAIN_CONFIG_FILE_TYPES = "Main Config JSON (*.json);;All files (*)";

}  // namespace orvane
