#pragma once
// The cue playlist: an endless loop of cue names stepped by time, by beats of the global
// tempo or by sound peaks, and the playlist file that exports and imports it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_monitor.h"
#include "core/constants.h"
#include "core/dialogs.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "core/signal.h"
#include "persistence/background_save.h"
#include "persistence/persistence.h"
#include "playlist/disposal.h"
#include "playlist/playlist_file_limits.h"
#include "playlist/playlist_mode.h"
#include "playlist/step_grid.h"
#include "playlist/tempo.h"

namespace orvane {

// Larger playlist files are refused unread, and none so large is written, until the
// operator raises the limit.
inline constexpr std::size_t PLAYLIST_MAX_FILE_BYTES = std::size_t{PLAYLIST_FILE_LIMIT_MIB} << 20;
inline constexpr const char* PLAYLIST_FILE_TYPES = "Playlist JSON (*.json);;All files (*)";

class Playlist {
public:
    Playlist(Scheduler& scheduler, Tempo& tempo, AudioMonitor& audio, Persistence& persistence, Dialogs& dialogs,
             Observable<std::string>& status);
    Playlist(const Playlist&) = delete;
    Playlist& operator=(const Playlist&) = delete;
    ~Playlist();

    // The current list cleaned (cue names trimmed and not empty, times limited).
    Json clean_preview_playlist_entries() const;
    // Replaces the entries and tells the editors that follow them.
    void set_entries(Json entries);
    // A copy of the entries just loaded, made on the reading thread for the editor that
    // follows them, so a long list is not copied on the interface thread; only while
    // entries_changed is told, and only once.
    std::optional<Json> take_entries_copy();
    // A long list no longer needed is freed away from the interface thread.
    void dispose(Json entries);

    void start_preview_playlist();
    void stop_preview_playlist(bool update_status = true);
    // A panic stops a running playlist where it stands: the next start begins afresh,
    // nothing steps meanwhile. True when it was running.
    bool stop_by_panic();

    std::string playlist_default_file_path() const;
    // The file work runs off the interface thread (serialising and parsing included) and
    // is applied on it; each returns whether it was done by the time it returns (at once
    // only in virtual time) and runs its continuation once it is.
    bool new_preview_playlist_file(bool silent = false, std::function<void()> created = {});
    bool save_preview_playlist_as(const std::optional<Json>& entries = std::nullopt, bool silent = false);
    bool load_preview_playlist(const std::optional<std::string>& path = std::nullopt, bool silent = false,
                               std::function<void()> loaded = {});
    // Waits for every playlist read and write still running (at close).
    void finish_file_work();
    void use_file_executors(const MakeSaveExecutor& make) {
        file_loads_.use_executor(make());
        file_saves_.use_executor(make());
    }

    void _preview_playlist_step();
    void _preview_playlist_sound_poll();
    void _fire_preview_playlist_cue(const std::string& name);

    // The position of the step showing now in the running list, or -1 when stopped.
    int current_step() const;
    // When the next step is due (monotonic ms) while steps run by time or beats; nullopt
    // while stopped or waiting for a peak.
    std::optional<double> next_step_due_ms() const;
    // A step ran, or the playlist started or stopped: the displays of the running show follow.
    Signal<> stepped;

    // Fires a cue the playlist's way (fast, no selection, no status); the cue grid provides it.
    std::function<void(const std::string& name)> fire_cue;
    // Whether the cue library holds a cue of exactly that name; unset, every name counts.
    std::function<bool(const std::string& name)> has_cue;
    // The names of entries no cue answers to, each once, in list order.
    std::vector<std::string> missing_cues() const;
    // Those of names (each once, in list order) that no cue answers to.
    std::vector<std::string> missing_among(const std::vector<std::string>& names) const;
    // Whether no cue answers to an entry naming name (what a table of entries marks), and
    // whether the entry at index of the running list names none.
    bool cue_missing(const std::string& name) const;
    bool entry_missing(std::size_t index) const;
    // The entries changed (here, by a rename or delete of cues, or by a configuration load).
    Signal<> entries_changed;

    Observable<PlaylistMode> preview_playlist_mode{PlaylistMode::ms};
    Observable<std::string> preview_playlist_name{"Default Playlist"};
    Observable<std::string> preview_playlist_file{""};
    // Entries: {"cue": name, "ms": step time, "beats": step length}.
    Json preview_playlist_entries = Json::array();
    Observable<bool> preview_playlist_running{false};
    // Set by a panic that stopped the playlist, cleared by the next start.
    Observable<bool> preview_playlist_stopped_by_panic{false};
    int preview_playlist_index = 0;
    TimerId preview_playlist_after_id = 0;
    TimerId preview_playlist_peak_after_id = 0;
    double preview_playlist_last_peak_time = 0.0;
    bool preview_playlist_peak_over = false;
    double preview_playlist_peak_smoothed = 0.0;

    Observable<double> preview_playlist_peak_threshold{SOUND_INSTALL_DEFAULTS.peak_threshold};
    Observable<int> preview_playlist_peak_cooldown_ms{SOUND_INSTALL_DEFAULTS.peak_cooldown_ms};
    Observable<int> preview_playlist_peak_smooth_ms{SOUND_INSTALL_DEFAULTS.peak_smooth_ms};
    Observable<int> preview_playlist_peak_poll_ms{SOUND_INSTALL_DEFAULTS.peak_poll_ms};
    PlaylistFileLimits file_limits;

private:
    PlaylistMode mode() const { return preview_playlist_mode.get(); }
    int poll_period_ms() const;
    // The grid's unit in a mode: the exact beat, or one millisecond.
    double grid_unit_ms(PlaylistMode mode) const;
    // The length of a step of entry in grid units of the mode (beats or milliseconds).
    double step_units(const Json& entry, PlaylistMode mode) const;
    // Moves the grid to the step the timer was set for and passes over the entries a
    // stall let run out, so the step that fires is the one the grid says shows now.
    void pass_to_due_step(PlaylistMode mode, int count);
    bool pass_one_entry(PlaylistMode mode, int count, double now, double& passed_units);
    // The timer for the step after the one showing, at its grid point.
    void schedule_next_step();
    void schedule_poll();
    void cancel_timers();
    // A new mode takes over at once: the step showing lasts its length in it, counted
    // from when the step began, or waits for a peak.
    void follow_mode_change();
    void run_step();
    void fail(const std::string& error);
    Json file_object(const Json& entries) const;
    std::string dialog_start() const;

    void report_doubtful_entries(const std::string& file, int over_ceiling, const std::vector<std::string>& names);
    void replace_entries(Json entries, std::optional<Json> copy);
    // Writes file to path, then runs written; a failure is boxed unless silent and kept
    // for retrying.
    bool write_playlist_file(const std::string& path, const Json& file, const std::string& title, bool silent,
                             std::function<void()> written = {});
    // A playlist file as read: its entries cleaned and taken out of the rest.
    struct PlaylistRead {
        Json file;
        Json entries = Json::array();
        Json entries_copy = Json::array();
        // The entries' cue names, each once, in list order: a long list names few cues.
        std::vector<std::string> cue_names;
        int over_ceiling = 0;
        // Set when the file passes a limit the operator may raise; nothing else is then.
        std::optional<ReadNeeds> over_limit;
    };
    static std::optional<PlaylistRead> read_playlist_file(const std::string& path, std::size_t max_bytes, int max_depth,
                                                          std::string& error);
    // Asks to load path again with the limit it passes raised; false when no limit can be.
    bool offer_raised_limit(const std::string& path, const ReadNeeds& needs, const std::string& error,
                            std::function<void()> loaded);
    bool settle_playlist_read(const std::string& path, bool silent, std::optional<PlaylistRead>& read,
                              const std::string& error);

    Scheduler& scheduler_;
    Tempo& tempo_;
    AudioMonitor& audio_;
    Persistence& persistence_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
    // Its current point is when the step showing now was due; steps are counted from the
    // grid's origin so that a late wake-up or a slow cue never shifts the ones after it.
    StepGrid grid_;
    // The length of the step showing now, in grid units.
    double showing_units_ = 0.0;
    // The entry of the step that ran last, for a hand-over of timing between modes.
    Json last_entry_;
    std::optional<Json> entries_copy_;
    // Before the file work: a load finished at close still frees through it.
    Disposal disposal_;
    // Declared last: destroyed first, they finish their work while the rest still exists.
    BackgroundSave file_loads_;
    BackgroundSave file_saves_;
};

}  // namespace orvane
