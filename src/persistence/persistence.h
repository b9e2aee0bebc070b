#pragma once
// The main configuration file: where it lives, what the operator chose about saving it,
// and the operations that write it and read it back.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "core/views.h"
#include "persistence/background_save.h"
#include "persistence/file_scope.h"
#include "persistence/kept_copy.h"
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
        : saves(scheduler, status),
          views(views),
          dialogs_(dialogs),
          status_(status),
          content_(content),
          config_loads_(scheduler, make_save_executor(scheduler)),
          config_saves_(scheduler, make_save_executor(scheduler)) {
        use_choices_writer([this](std::function<void()> write) { write_operator_choices(std::move(write)); });
    }
    ~Persistence() { use_choices_writer(nullptr); }
    Persistence(const Persistence&) = delete;
    Persistence& operator=(const Persistence&) = delete;

    Json main_config_payload();
    // Each serialises and writes off the interface thread on a snapshot of the settings and
    // returns whether the file was written by the time it returns (at once only in virtual
    // time); failures are reported when the write ends. Quiet calls report nothing.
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
    // An empty path loads the default main configuration. A quiet load reads at once; an
    // explicit one reads and parses off the interface thread, applies the file on it and
    // then runs loaded. True when it was loaded by the time it returns.
    bool load_main_config(bool quiet = true, const std::string& path = "", std::function<void()> loaded = {});
    // At once, whether quiet or not: start-up, before anything else is read.
    bool load_main_config_now(bool quiet, const std::string& path);
    // Waits for every read and write of a main configuration still running (at close).
    void finish_file_work();
    void use_file_executors(const MakeSaveExecutor& make) {
        config_loads_.use_executor(make());
        config_saves_.use_executor(make());
    }
    // Start-up: the stored main configuration (or given, the command line's, loaded as an
    // explicit load) found, read and parsed off the interface thread and applied on it;
    // then settled runs, whether it was read or not.
    void load_startup_main_config(const std::string& given = {}, std::function<void()> settled = {});
    // From start-up until every start-up file is in, the running state is not yet the
    // operator's: nothing is written, and the automatic saves asked for meanwhile run once
    // end_start_up is called.
    void begin_start_up() { starting_up_ = true; }
    void end_start_up();
    bool starting_up() const { return starting_up_; }
    // Runs run once the start-up files are in (at once when they are); a later one for the
    // same key replaces the one waiting.
    void after_start_up(const std::string& key, std::function<void()> run);
    // A main configuration that could not be read at start-up is held from every automatic
    // save until the operator chooses; asked at every start until then. The held file and
    // the copy of its bytes kept aside; empty when none.
    bool choose_for_unreadable_config(HeldFileChoice choice);
    void ask_about_held_config();
    const std::string& held_config() const { return held_config_; }
    const std::string& kept_config_copy() const { return kept_config_copy_; }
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
    // is what it gets; written runs once it is on disk. Returns whether that happened by
    // the time it returns; failures go to a box titled title.
    bool write_config(const std::string& title, bool quiet, const std::function<std::string()>& choose_target,
                      const std::function<Json(const std::string&)>& content, const std::function<void()>& retry,
                      std::function<void(const std::string&)> written);
    // The payload with its own path in it.
    Json payload_for(const std::string& own_path);
    struct ConfigRead {
        bool missing = false;
        std::optional<Json> data;
        std::string error;
    };
    static ConfigRead read_config(const std::string& path);
    // The path a load reads (the default file for an empty one); empty when there is none.
    std::string load_target(bool quiet, const std::string& requested);
    bool settle_config_read(bool quiet, const std::string& path, ConfigRead read);
    // An automatic save aimed at the held file: named as not saved, and not written.
    bool refused_by_hold(const std::string& target, bool quiet);
    void hold_unreadable_config(const std::string& path, const std::string& reason);
    void lift_config_hold();
    std::string choose_file(const std::string& title, const std::string& proposed);
    void became_current(const std::string& path, const std::string& message, bool quiet);
    void report_failure(const std::string& title, const std::string& text, bool quiet);
    // The list of the operator's chosen paths, written with the main configuration's saves.
    void write_operator_choices(std::function<void()> write);

    Dialogs& dialogs_;
    Observable<std::string>& status_;
    MainConfigContent& content_;
    // The settings as the last load, save or start-up left them; null before any.
    Json kept_settings_;
    std::string held_config_;
    std::string kept_config_copy_;
    bool starting_up_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> after_start_up_;
    // Declared last: destroyed first, they finish their work while the rest still exists.
    BackgroundSave config_loads_;
    BackgroundSave config_saves_;
};

// The file dialogs' types for main configurations.
inline constexpr const char* MAIN_CONFIG_FILE_TYPES = "Main Config JSON (*.json);;All files (*)";

}  // namespace orvane
