#pragma once
// The main configuration file: where it lives, what the operator chose about saving it,
// and the operations that write it and read it back.
#include <functional>
#include <string>

#include "core/observable.h"
#include "persistence/json.h"

namespace orvane {

class App;

class Persistence {
public:
    explicit Persistence(App& app) : app_(app) {}

    Json main_config_payload();
    // Each returns whether the file was written; quiet calls report nothing.
    bool save_main_config(bool quiet = true);
    bool save_main_config_as(bool quiet = false);
    bool save_main_config_default(bool quiet = false);
    // A new file holding an empty object becomes the current one; the running settings
    // stay, so the next save fills it.
    bool new_main_config(bool quiet = false);
    // Writes only save_on_close into the current (or working) and the default file.
    void persist_save_on_close_preference();
    // An empty path loads the default main configuration.
    bool load_main_config(bool quiet = true, const std::string& path = "");
    void load_startup_main_config();

    Observable<bool> save_on_close{true};
    // {"main": geometry, "popouts": {key: geometry}}
    Json window_geometry = Json{{"main", "1920x1080"}, {"popouts", Json::object()}};
    std::string last_saved_main_config_path;
    std::string last_loaded_main_config_path;
    std::string current_main_config_path;

private:
    // One save: choose_target names the file (empty when the operator cancelled), content
    // is what it gets. Returns the file written, or empty; failures go to a box titled title.
    std::string write_config(const std::string& title, bool quiet, const std::function<std::string()>& choose_target,
                             const std::function<std::string(const std::string&)>& content);
    // The payload with its own path in it.
    std::string payload_text(const std::string& own_path);
    std::string choose_file(const std::string& title, const std::string& proposed);
    void became_current(const std::string& path, const std::string& message, bool quiet);
    void report_failure(const std::string& title, const std::string& text, bool quiet);

    App& app_;
};

// The file dialogs' types for main configurations.
inline constexpr const char* MAIN_CONFIG_FILE_TYPES = "Main Config JSON (*.json);;All files (*)";

}  // namespace orvane
