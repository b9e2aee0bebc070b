#pragma once
// MIDI ports, mappings, learning and controller feedback state.
#include <map>
#include <string>

#include "core/observable.h"
#include "persistence/json.h"

namespace orvane {

class App;

class MidiControl {
public:
    explicit MidiControl(App& app);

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
    std::map<std::string, int> led_colors{{"Off", 0},        {"Armed", 5},        {"Active Cue", 21},
                                          {"Selected Fixture", 45}, {"Blackout", 3}, {"Error", 3},
                                          {"Linked Fixture", 13},   {"Color Button", 21}};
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
    [[maybe_unused]] App& app_;
};

}  // namespace orvane
