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
#include <vector>

#include "core/fixture_model.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "core/views.h"
#include "midi/midi_backend.h"
// The ports, the queue and the pump.
#include "core/dialogs.h"
#include "core/scheduler.h"
#include "core/signal.h"
#include "midi/midi_queue.h"

namespace orvane {

class MidiControl {
public:
    MidiControl(Fixtures& fixtures, ProfileGates& profile, OutputEngine& output, Scheduler& scheduler, Dialogs& dialogs,
                const ViewsSlot& views, Observable<std::string>& status);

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
    // The effect branch of apply_midi_target: every "effect_trigger:" target goes here
    // (the effect triggers sit below this layer).
    std::function<bool(const std::string& target, int value, const std::optional<std::string>& key)>
        apply_effect_trigger;

private:
    Fixtures& fixtures_;
    ProfileGates& profile_;
    OutputEngine& output_;
    const ViewsSlot& views_;
    Observable<std::string>& status_;

public:
    // ---- Ports, the inbound queue and its pump, decoding and learning ----------------
    // (midi_ports.cpp, midi_pump.cpp, midi_handle.cpp, midi_learn.cpp)
    // Closes the input port first: no receive callback outlives the queue.
    ~MidiControl();
    MidiControl(const MidiControl&) = delete;
    MidiControl& operator=(const MidiControl&) = delete;

    // Replaces the MIDI layer (tests); open ports are closed first. Without a call the
    // real layer is loaded on first use.
    void use_backend(std::unique_ptr<MidiBackend> backend);
    bool midi_available();
    // The layer's names in its order (never the program's own ports), or one placeholder.
    std::vector<std::string> midi_input_names();
    std::vector<std::string> midi_output_names();
    void connect_midi(bool silent = false);
    void connect_midi_output(bool silent = false);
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
    MidiBackend* midi_backend();
    void learn_midi_mapping(const std::string& key);
    void schedule_midi_pump(double ms);
    void wake_midi_pump();
    void flush_midi_pass_views();

    Scheduler& scheduler_;
    Dialogs& dialogs_;
    std::unique_ptr<MidiBackend> backend_;
    bool backend_loaded_ = false;
    MidiQueue midi_queue_;
    TimerId midi_pump_after_id_ = 0;
    bool midi_in_pass_ = false;
    std::vector<std::string> midi_pass_lines_;
    std::string midi_pass_highlight_;
    // Last: made once everything its rings reach exists.
    std::unique_ptr<Doorbell> midi_doorbell_;
};

}  // namespace orvane
