#pragma once
// MIDI ports, mappings, learning and controller feedback state.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "core/views.h"
#include "midi/midi_backend.h"
#include "midi/midi_layer.h"
// The ports, the queue and the pump.
#include "core/dialogs.h"
#include "core/scheduler.h"
#include "core/signal.h"
#include "midi/midi_queue.h"
// Targets, dispatch and controller feedback
#include "audio/audio_monitor.h"
#include "cues/looks.h"
#include "midi/midi_mapping_rows.h"
#include "midi/midi_monitor_log.h"
#include "midi/midi_outbox.h"
#include "midi/midi_profile_file.h"
#include "midi/midi_targets.h"
#include "midi/timer_group.h"
#include "persistence/persistence.h"
#include "playlist/tempo.h"

namespace orvane {

class MidiControl {
public:
    MidiControl(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Scheduler& scheduler, Dialogs& dialogs,
                const ViewsSlot& views, Observable<std::string>& status, AudioMonitor& audio, Looks& looks,
                Tempo& tempo, Persistence& persistence);

    // One value (0-255) to one target, from a mapped message (with its key and raw value)
    // or from an on-screen trigger button (neither).
    void apply_midi_target(const std::string& target, int value, const std::optional<std::string>& key = std::nullopt,
                           std::optional<int> raw_value = std::nullopt);
    void send_midi_feedback_for_target(const std::string& target, int value);
    void reconnect_last_ports();
    void close_input_port();
    void close_output_port();

    // Learning: arm (target, label) at any time, or only while learn mode is on (true
    // when it armed); the toolbar button flips learn mode, which disarms learning.
    void start_midi_learn(const std::string& target, const std::string& label);
    bool maybe_learn_control(const std::string& target, const std::string& label);
    void toggle_midi_pick_button();
    void toggle_midi_pick_mode();

    // The colour and master buttons that the toolbar, the master rail and MIDI share.
    // Sets fixture's colour to value (clamped); nothing for an index outside 0-3.
    void trigger_color_button(int fixture, std::string_view name, int value,
                              const std::optional<std::string>& key = std::nullopt);
    // The quick colour buttons: arm learning while learn mode is on, else colour the
    // current fixture.
    void handle_quick_color_button(std::string_view name, int value);
    // Sets the grand master (the FULL, 50% and OUT buttons give 255, 128 and 0).
    void trigger_master_button(int value, const std::optional<std::string>& key = std::nullopt);

    // The open ports; the output counts as connected exactly when its port is present.
    std::unique_ptr<MidiInputPort> midi_in_port;
    std::unique_ptr<MidiOutputPort> midi_out_port;
    // Profiles: one file per profile in the MIDI data folder (midi_profiles.cpp).
    std::string midi_config_path() const;
    std::string resolve_midi_config_path() const;
    std::vector<std::string> available_midi_profiles() const;
    // (name, path) of every profile file, the first of names equal but for case.
    std::vector<std::pair<std::string, std::string>> midi_profile_files() const;
    Json midi_config_payload();
    // Each returns whether it did what it was asked.
    bool save_midi_config(bool refresh_table = true, std::function<void()> saved = {});
    bool save_midi_config_as();
    bool pick_and_load_midi_config();
    // remember: the main configuration is saved afterwards (not while one is being loaded,
    // nor at start-up, where a failed main configuration must not be written over).
    bool load_midi_config(bool silent, bool alert_missing, const std::optional<std::string>& path = std::nullopt,
                          bool remember = true);
    // Start-up: the main configuration's profile read off the interface thread (a file
    // that cannot be read is copied aside there too), repaired and applied on it; then
    // settled runs, read or not.
    void load_startup_midi_config(std::function<void()> settled);
    // A main configuration loaded while running that names a profile brings that profile in.
    void follow_main_config_profile();
    bool new_midi_config_profile();
    bool delete_current_midi_profile();
    void clear_midi_profile_data();
    bool delete_selected_midi_mapping();
    // The mapping editor and table (midi_mapping_editor.cpp). Opening the editor opens the
    // MIDI window first; a given key or target replaces the editor's.
    void open_midi_mapping_editor(const std::optional<std::string>& key, const std::optional<std::string>& target,
                                  bool refresh_table = true);
    bool save_current_midi_mapping_options();
    // The row of the last mapped message is marked active.
    void highlight_midi_mapping_row(const std::string& key);
    std::vector<MidiMappingRow> midi_mapping_rows() const;
    MidiMonitorLog midi_monitor_log;
    // The mapping table's selected row and the row of the last mapped message; empty = none.
    std::string midi_selected_key;
    std::string midi_active_key;

    Json midi_mappings = Json::object();
    std::string midi_learn_target;  // armed learning; empty = none
    std::string midi_learn_label;
    Observable<bool> midi_learn_pick_mode{false};
    std::size_t midi_queue_limit = 2048;
    long long midi_dropped_count = 0;
    int midi_last_batch_size = 0;
    int midi_peak_queue_length = 0;
    Observable<std::string> midi_input_name{"None"};
    Observable<std::string> midi_output_name{"None"};
    std::map<std::string, int> led_colors{
        {"Off", 0},      {"Armed", 5}, {"Active Cue", 21},     {"Selected Fixture", 45},
        {"Blackout", 3}, {"Error", 3}, {"Linked Fixture", 13}, {"Color Button", 21}};
    Json midi_button_settings = Json::object();
    Json midi_button_input_states = Json::object();
    Json midi_effect_toggle_states = Json::object();
    Observable<std::string> midi_last_button_key{"None"};
    Observable<std::string> midi_last_button_target{"None"};
    Observable<int> midi_pressed_color{21};
    Observable<int> midi_released_color{0};
    Observable<std::string> midi_button_mode{"Off"};
    Observable<std::string> midi_config_name{"default"};
    Observable<std::string> midi_config_file{"midi_config_default.json"};
    Json midi_mapping_settings = Json::object();
    int midi_monitor_limit = 1000;
    Observable<bool> midi_monitor_paused{false};
    Observable<bool> midi_monitor_autoscroll{true};
    Observable<std::string> map_key{"None"};
    Observable<std::string> map_target{"None"};
    Observable<std::string> map_channel{"Any"};
    Observable<std::string> map_note{"Any"};
    Observable<std::string> map_control_mode{"Absolute"};
    Observable<std::string> map_control_type{"Auto"};
    Observable<double> map_knob_scale{1.0};
    Observable<bool> map_reverse{false};
    Observable<bool> map_piano{false};
    // Soft takeover for absolute controls (midi_takeover.cpp); on unless a mapping says no.
    Observable<bool> map_soft_takeover{true};
    Observable<std::string> map_relative_encoding{"Auto"};
    Observable<bool> apc40_alternate_mode{true};

    // --- Targets, dispatch and controller feedback ---------------------------------------
    // Operations of the subsystems above this one, wired by the App; one that is not
    // wired makes its target say so on the status line and do nothing else.
    struct TargetHooks {
        std::function<void(const std::string& name)> fire_cue;
        std::function<void(const std::string& target, int value, const std::optional<std::string>& key)>
            apply_effect_trigger;
        std::function<void()> zero_motion;
        std::function<void()> playlist_start;
        std::function<void()> playlist_stop;
        std::function<void()> add_current_cue;
    };
    TargetHooks target_hooks;

    // "color:{fixture}:{colour}" / "color:{colour}" and "pattern:{fixture}:{group}:{graphic}"
    // / "pattern:{group}:{graphic}"; the current fixture when the field is missing or
    // "current"/"selected". Nothing for any other or malformed text.
    std::optional<ColorTarget> parse_color_target(std::string_view target) const;
    std::optional<PatternTarget> parse_pattern_target(std::string_view target) const;
    // A fixture target follows its fixture's live Auto Scaling value; every other is 1.0.
    double default_midi_knob_scale(std::string_view target) const;
    // What a knob mapped to target shows, 0-255; nothing for targets without a value.
    std::optional<int> midi_target_current_value(std::string_view target) const;
    void trigger_midi_action(const std::string& name);
    void trigger_pattern_button(int fixture, int group, int graphic,
                                const std::optional<std::string>& key = std::nullopt);
    std::string_view button_trigger_mode_for_key(std::string_view key) const;

    // Controller LEDs and knobs. Without a key the last MIDI button is lit, but its latch
    // is left alone: an on-screen button is not a press of that MIDI button.
    void apc_feedback_for_button(const std::string& target, const std::optional<std::string>& key, bool pressed);
    void apc_feedback_for_target(const std::string& target, int value);
    void send_all_midi_colors(bool silent = false);
    void send_all_midi_control_positions(bool silent = false);
    void apc_send_note(int note, int color, int channel = 0);
    void apc_send_cc(int controller, int value, int channel = 0);
    void set_apc40_alternate_mode(bool enabled, bool announce);
    void save_current_apc_button_settings(bool silent = false);
    // After the output port opened: the alternate-mode message when it is on, then full
    // refreshes now and on the follow-up timers (earlier follow-ups are replaced).
    void refresh_controller_after_connect();
    // The output port closed: queued messages, echoes and follow-up refreshes are dropped.
    void forget_controller_output();

    // The pump brackets each pass: knob echoes are sent once per control with their last
    // value, and fixture writes go out as one frame at the end (at least every 1 ms).
    void begin_midi_pass();
    void end_midi_pass();

    MidiOutbox midi_outbox;

private:
    MidiProfile current_midi_profile();
    MidiProfileRepair profile_repair() const;
    // Writes off the interface thread, then runs written; a failure is boxed under title
    // (none when empty) and kept for retrying. True when written by the time it returns.
    bool write_midi_profile(const std::string& path, const MidiProfile& profile, const std::string& title,
                            std::function<void()> written = {});
    bool rewrite_midi_profile(const std::string& path, const Json& content, const std::string& title,
                              std::function<void()> written = {});
    void apply_midi_profile(const MidiProfile& profile, const std::string& path, bool silent, bool named,
                            bool remember);
    void profile_written(const std::string& message, bool refresh_table);
    void keep_unreadable_profile(const std::string& path);
    // After a profile file was removed: the next of the remaining ones is loaded, else the
    // default profile starts empty.
    void follow_deleted_profile(const std::string& deleted,
                                const std::vector<std::pair<std::string, std::string>>& remaining);
    // A copy of an unreadable profile made: the path is held; copy is empty when the copy
    // failed for copy_error.
    void hold_unreadable_profile(const std::string& path, const std::string& copy, const std::string& copy_error);
    bool refused_by_hold(const std::string& path);
    void lift_profile_hold();
    std::string held_profile_;
    std::string kept_profile_copy_;
    bool midi_profile_load_attempted_ = false;

    Fixtures& fixtures_;
    ProfileGates& profile_;
    OutputEngine& output_;
    const ViewsSlot& views_;
    Observable<std::string>& status_;

    // Targets, dispatch and controller feedback
    void write_fixture_channel(FixtureModel& fixture, std::string_view key, int value, bool send = true);
    void color_button(int fixture, int value, const std::optional<std::string>& key, bool report);
    void pattern_button(int fixture, int group, int graphic, const std::optional<std::string>& key, bool report);
    void dispatch_button_target(const std::string& target, int value, const std::optional<std::string>& key);
    // Soft takeover: whether the control of key, now at wanted (0-255), has reached target,
    // which holds current.
    bool control_reached_target(const std::string& key, const std::string& target, int wanted, int current);
    struct MidiPickup {
        std::string target;
        std::optional<int> last;  // the control's value at its previous message
        int written = -1;         // what the target held after this control last moved it
        bool engaged = false;
    };
    std::map<std::string, MidiPickup> midi_pickups_;
    // Notes, once a taken-over write is done however it returned, what the target holds.
    class TakeoverRecord {
    public:
        TakeoverRecord(MidiControl& control, std::string key, std::string target)
            : control_(control), key_(std::move(key)), target_(std::move(target)) {}
        ~TakeoverRecord();
        TakeoverRecord(const TakeoverRecord&) = delete;
        TakeoverRecord& operator=(const TakeoverRecord&) = delete;

    private:
        MidiControl& control_;
        std::string key_;
        std::string target_;
    };
    void missing_hook(std::string_view what);
    void flush_knob_feedback();
    void schedule_refreshes(TimerGroup& timers, std::initializer_list<double> color_ms,
                            std::initializer_list<double> position_ms);
    AudioMonitor& audio_;
    Looks& looks_;
    Tempo& tempo_;
    Persistence& persistence_;
    bool in_pass_ = false;
    bool pass_frame_pending_ = false;
    double pass_frame_ms_ = 0.0;
    // Target (trimmed) -> the last value told since the previous flush.
    std::map<std::string, int, std::less<>> pending_knob_feedback_;
    // Made from the constructor's scheduler: scheduler_ is declared further down.
    TimerGroup knob_flush_timer_;
    TimerGroup connect_refresh_timers_;
    TimerGroup alternate_refresh_timers_;

public:
    // ---- Ports, the inbound queue and its pump, decoding and learning ----------------
    // (midi_ports.cpp, midi_pump.cpp, midi_handle.cpp, midi_learn.cpp)
    // Closes the input port first: no receive callback outlives the queue.
    ~MidiControl();
    MidiControl(const MidiControl&) = delete;
    MidiControl& operator=(const MidiControl&) = delete;

    // Replaces the MIDI layer (tests); open ports are closed first. Without a call the
    // real layer is loaded on first use, on its own thread.
    void use_backend(std::unique_ptr<MidiBackend> backend);
    // As the layer's last look found (looked at now under virtual time).
    bool midi_available();
    // The layer's names in its order (never the program's own ports), or one placeholder;
    // as of the last look, nothing before the first.
    std::vector<std::string> midi_input_names();
    std::vector<std::string> midi_output_names();
    void connect_midi(bool silent = false);
    void connect_midi_output(bool silent = false);
    // Both answer on the interface thread once the layer has looked (at once under
    // virtual time): the lists go to show_midi_port_lists; a refresh also puts a name no
    // longer listed back to the first and says so.
    void list_midi_ports();
    void refresh_midi_ports();
    void refresh_midi_inputs() { refresh_midi_ports(); }
    void auto_connect_last_midi_ports();
    // The receive callback, on the layer's thread: the queue and, when the queue was
    // empty, the doorbell that wakes the pump; nothing else.
    void enqueue_midi_message(std::span<const std::uint8_t> bytes);
    // One pass; it schedules the next while an input port is open.
    void pump_midi_queue();
    void handle_midi_message(const MidiMessage& message);
    std::size_t midi_queue_length() const { return midi_queue_.size(); }
    // Every message lost to a full queue so far (midi_dropped_count follows it at each pass).
    long long midi_dropped() const { return midi_queue_.dropped(); }
    double midi_last_pass_ms = 0.0;
    double midi_longest_pass_ms = 0.0;
    // Off: a message waits for the next pass of the cadence instead of waking the pump
    // (the latency benchmark's comparison).
    bool midi_wake_pump = true;
    // A pass that handled at least one message ended: what it changed can go out at once.
    Signal<> midi_pass_finished;

    // What the screen shows, set while the window showing it exists: the MIDI window's
    // port lists, the monitor's new lines (one call per pass) and the mapping table row
    // of the last mapped key (one call per pass).
    std::function<void(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs)>
        show_midi_port_lists;
    std::function<void(const std::vector<std::string>& lines)> append_midi_monitor_lines;
    std::function<void(const std::string& key)> highlight_midi_mapping;
    // The output port opened: the controller's LEDs and knobs are brought up to date.
    Signal<> midi_output_connected;
    // A release arrived (target empty when unmapped): its LED shows the not-active colour.
    Signal<const std::string& /*target*/, const std::string& /*key*/> midi_button_released;
    // A mapping was learned: the editor opens on it and the profile is saved.
    Signal<const std::string& /*key*/, const std::string& /*target*/, const std::string& /*label*/> midi_learned;

private:
    void take_listing(MidiListing& found);
    void look_now_under_virtual_time();
    std::vector<std::string> listed_names(bool inputs) const;
    void report_midi(const std::string& text);
    // Hot-plug (midi_watch.cpp): while a port is wanted, it is looked for every half second.
    void watch_midi_ports();
    void follow_wanted_input(const MidiWatch& seen);
    void follow_wanted_output(const MidiWatch& seen);
    void input_opened(const std::string& name, bool valid, bool silent, MidiLayer::Opened<MidiInputPort>& opened);
    void output_opened(const std::string& name, bool valid, bool silent, MidiLayer::Opened<MidiOutputPort>& opened);
    void learn_midi_mapping(const std::string& key);
    // The label (else the target) of what key was mapped to, when a learn changes it.
    std::string replaced_mapping(const std::string& key, const std::string& target) const;
    void schedule_midi_pump(double ms);
    void wake_midi_pump();
    void flush_midi_pass_views();

    Scheduler& scheduler_;
    Dialogs& dialogs_;
    MidiLayer midi_layer_;
    MidiListing midi_listing_;
    bool midi_listed_ = false;
    // Opens answered after a later open or close are closed again unused.
    std::uint64_t midi_input_request_ = 0;
    std::uint64_t midi_output_request_ = 0;
    std::shared_ptr<MidiInputGate> midi_input_gate_;
    // The ports last asked for (empty: none), and whether they went away or are opening.
    std::string midi_wanted_input_;
    std::string midi_wanted_output_;
    bool midi_input_lost_ = false;
    bool midi_output_lost_ = false;
    bool midi_input_pending_ = false;
    // A listed port that would not open is tried again only once it has left the list
    // (a replug), not on every look, which would fill the status line with its error.
    std::string midi_input_refused_;
    std::string midi_output_refused_;
    bool midi_output_pending_ = false;
    TimerId midi_watch_after_id_ = 0;
    MidiQueue midi_queue_;
    TimerId midi_pump_after_id_ = 0;
    bool midi_in_pass_ = false;
    std::vector<std::string> midi_pass_lines_;
    std::string midi_pass_highlight_;
    // Last: made once everything its rings reach exists.
    std::unique_ptr<Doorbell> midi_doorbell_;
    // Profile files are read and written off the interface thread; destroyed first.
    BackgroundSave profile_loads_;
    BackgroundSave profile_saves_;

public:
    // A profile that could not be read at start-up is held from every save until the
    // operator chooses (restore the kept copy, start empty, load another); asked at every
    // start until then.
    bool choose_for_unreadable_profile(HeldFileChoice choice);
    void ask_about_held_profile();
    const std::string& held_profile() const { return held_profile_; }
    // Waits for every profile read and write still running (at close).
    void finish_file_work() {
        profile_loads_.finish();
        profile_saves_.finish();
    }
    void use_file_executors(const MakeSaveExecutor& make) {
        profile_loads_.use_executor(make());
        profile_saves_.use_executor(make());
    }
};

}  // namespace orvane
