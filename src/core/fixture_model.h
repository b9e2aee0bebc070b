#pragma once
// One projector: its channel values for the profile in force, start address, enable
// switch, locks, link settings and ILDA offsets, and the one change path every write of
// a channel value goes through.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel_display.h"
#include "core/channel_tables.h"
#include "core/observable.h"
#include "persistence/json.h"

namespace orvane {

class App;

class FixtureModel {
public:
    struct Channel {
        std::string key;
        std::unique_ptr<Observable<int>> value;
    };

    FixtureModel(App& app, int index, Observable<int>& start_var);
    FixtureModel(const FixtureModel&) = delete;
    FixtureModel& operator=(const FixtureModel&) = delete;

    void rebuild_vars();
    void safe_changed(std::string_view key);
    void changed(std::optional<std::string_view> key = std::nullopt);

    void register_widget(std::string_view key, std::weak_ptr<ChannelDisplay> widget);
    void register_row(std::string_view key, std::weak_ptr<ChannelRow> row);
    void refresh_key(std::string_view key);
    void refresh_all();

    int get(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    bool locked(std::string_view key) const;
    void set(std::string_view key, const Json& value, bool send = true, bool respect_locks = true);
    bool link_key_allowed(std::string_view key) const;
    void apply(const Json& data, bool send = true, bool respect_locks = true, bool suppress_propagation = false,
               bool refresh_ui = true, bool ui_feedback = true);

    // Channel key -> value, in channel-map order.
    Json values_by_key() const;
    int start() const;
    int count() const { return static_cast<int>(vars.size()); }
    // The output value of each slot of the footprint; all 0 while disabled.
    std::vector<int> values_by_offset() const;
    // The same into out without allocating (the frame builder runs it every frame):
    // writes min(count(), out.size()) slots and returns how many.
    std::size_t values_by_offset(std::span<int> out) const;
    std::string mode_text(std::string_view key) const;

    void default_visible(bool send = true, bool respect_locks = true);
    void blackout(bool send = true);
    void center(bool send = true);
    void zero_motion(bool send = true);

    Observable<int>* var(std::string_view key);

    App& app;
    const int index;
    const std::string name;
    Observable<int>& start_var;
    Observable<bool> enabled{true};
    Observable<bool> lock_x{false}, lock_y{false}, lock_size{false}, lock_rotate{false}, lock_rot_x{false},
        lock_rot_y{false}, lock_master{false};
    // One entry per channel of the channel map in force, in map order.
    std::vector<Channel> vars;
    std::map<std::string, std::weak_ptr<ChannelRow>, std::less<>> rows;
    std::map<std::string, std::vector<std::weak_ptr<ChannelDisplay>>, std::less<>> widgets;

    Observable<bool> link_enabled{false};
    Observable<int> link_source{-1};
    Observable<bool> link_master{true}, link_size{true}, link_scale{true}, link_x_pos{true}, link_y_pos{true},
        link_rot_center{true}, link_rot_x{true}, link_rot_y{true}, link_ilda_offset{true}, link_random{true};
    Observable<bool> ilda_calibration_enabled{true};
    Observable<int> ilda_x_offset{0}, ilda_y_offset{0};

    bool suppress_link_propagation = false;
    bool bulk_updating = false;
    bool suppress_trace_send = false;

private:
    const Channel* find(std::string_view key) const;
    Channel* find(std::string_view key);
    const Observable<bool>* lock_for(std::string_view key) const;
    void feedback(std::string_view key, int value);
    void refresh_preview_for(std::string_view key);
    bool live_and_running() const;
};

}  // namespace orvane
