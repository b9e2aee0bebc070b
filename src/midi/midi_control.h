#pragma once
// MIDI ports, mappings, learning and controller feedback state.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fixture_model.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "core/dialogs.h"
#include "core/views.h"
#include "midi/midi_backend.h"
#include "midi/midi_mapping_rows.h"
#include "midi/midi_monitor_log.h"
#include "midi/midi_profile_file.h"
#include "persistence/persistence.h"

namespace orvane {

class MidiControl {
public:
    MidiControl(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Persistence& persistence,
                Dialogs& dialogs, const ViewsSlot& views, Observable<std::string>& status);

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
    bool save_midi_config(bool refresh_table = true);
    bool save_midi_config_as();
    bool pick_and_load_midi_config();
    // remember: the main configuration is saved afterwards (not while one is being loaded,
    // nor at start-up, where a failed main configuration must not be written over).
    bool load_midi_config(bool silent, bool alert_missing, const std::optional<std::string>& path = std::nullopt,
                          bool remember = true);
    // A main configuration loaded while running that names a profile brings that profile in.
    void follow_main_config_profile();
    bool new_midi_config_profile();
    bool delete_current_midi_profile();
    void clear_midi_profile_data();
    bool delete_selected_midi_mapping();
    // PENDING (ports side, declared here until it lands).
    std::vector<std::string> midi_input_names();
    std::vector<std::string> midi_output_names();
    void connect_midi(bool silent = false);
    void connect_midi_output(bool silent = false);
    void refresh_midi_ports();
    void set_apc40_alternate_mode(bool enabled, bool announce);
    std::function<void(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs)>
        show_midi_port_lists;
    std::function<void(const std::vector<std::string>& lines)> append_midi_monitor_lines;
    // From the dispatch and feedback side (declared here until it lands).
    double default_midi_knob_scale(std::string_view target) const;
    void apply_apc_color_choices();
    void sync_apc_color_choices();
    void send_all_midi_colors(bool silent = false);
    void save_current_apc_button_settings(bool silent = false);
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
    Observable<bool> apc40_alternate_mode{true};

private:
    MidiProfile current_midi_profile();
    MidiProfileRepair profile_repair() const;
    bool write_midi_profile(const std::string& path, const MidiProfile& profile, const std::string& title);
    void profile_written(const std::string& message, bool refresh_table);
    void keep_unreadable_profile(const std::string& path);
    bool midi_profile_load_attempted_ = false;

    Fixtures& fixtures_;
    ProfileGates& profile_;
    OutputEngine& output_;
    Persistence& persistence_;
    Dialogs& dialogs_;
    const ViewsSlot& views_;
    Observable<std::string>& status_;
};

}  // namespace orvane
