#pragma once
// Where the main configuration lives and what the operator chose about saving it.
#include <string>

#include "core/observable.h"
#include "persistence/json.h"

namespace orvane {

class App;

class Persistence {
public:
    explicit Persistence(App& app) : app_(app) {}

    void save_main_config(bool silent);
    void persist_save_on_close_preference();
    void load_startup_main_config();

    Observable<bool> save_on_close{true};
    // {"main": geometry, "popouts": {key: geometry}}
    Json window_geometry = Json{{"main", "1920x1080"}, {"popouts", Json::object()}};
    std::string last_saved_main_config_path;
    std::string last_loaded_main_config_path;
    std::string current_main_config_path;

private:
    [[maybe_unused]] App& app_;
};

}  // namespace orvane
