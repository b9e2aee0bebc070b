#pragma once
// One projector: its channel values for the profile in force, start address, enable
// switch, locks, link settings and ILDA offsets, and the one change path every write of
// a channel value goes through.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel_tables.h"
#include "core/constants.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/signal.h"

namespace orvane {

// What one write of a fixture changed. The fixture only announces it; the composition
// root decides who hears of it and in which order.
struct ChannelChange {
    int fixture = 0;
    // The channels written, in write order; they stay valid while the change is told.
    std::span<const std::string_view> keys{};
    bool single = false;         // one channel on its own: followers take that channel alone
    bool footprint = false;      // the start address moved: the patch is checked again
    bool feedback = true;        // controllers, highlights and previews hear of each key
    bool propagate = true;       // linked fixtures follow
    bool refresh_pages = false;  // previews, information boxes and highlights redrawn
    bool send = true;            // a frame goes out at once when the output is live
};

// How a bulk write treats locks and who hears of it.
struct ApplyOptions {
    bool send = true;
    bool respect_locks = true;
    bool suppress_propagation = false;
    bool refresh_ui = true;
    bool ui_feedback = true;
};

class FixtureModel {
public:
    struct Channel {
        std::string key;
        std::unique_ptr<Observable<int>> value;
    };

    FixtureModel(int index, Observable<int>& start_var, Observable<std::string>& status);
    FixtureModel(const FixtureModel&) = delete;
    FixtureModel& operator=(const FixtureModel&) = delete;

    // Fresh channels, all at the default look, for the channel map now in force.
    void rebuild_vars(ChannelMap map);
    ChannelMap map() const { return map_; }
    void safe_changed(std::string_view key);
    void changed(std::optional<std::string_view> key = std::nullopt);
    // The controls showing channel key follow its signal: the value changed, or a locked
    // control has to spring back. show tells them, show_all tells every channel's.
    Signal<>& shown(std::string_view key);
    void show(std::string_view key);
    void show_all();

    int get(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    bool locked(std::string_view key) const;
    void set(std::string_view key, const Json& value, bool send = true, bool respect_locks = true);
    bool link_key_allowed(std::string_view key) const;
    void apply(const Json& data, const ApplyOptions& options = {});

    // Channel key -> value, in channel-map order.
    Json values_by_key() const;
    int start() const;
    int count() const { return static_cast<int>(vars.size()); }
    // The stored value of each slot of the footprint, before the output gates; all 0
    // while disabled.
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

    const int index;
    const std::string name;
    Observable<int>& start_var;
    Observable<bool> enabled{true};
    Observable<bool> lock_x{false}, lock_y{false}, lock_size{false}, lock_rotate{false}, lock_rot_x{false},
        lock_rot_y{false}, lock_master{false};
    // One entry per channel of the channel map in force, in map order.
    std::vector<Channel> vars;

    Signal<const ChannelChange&> channel_changed;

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
    // The end of a write that changed no channel of its own: a live frame only.
    void announce_send();

    Observable<std::string>& status_;
    ChannelMap map_;
    // By key, so a write tells only the few controls of its own channel.
    std::map<std::string, Signal<>, std::less<>> shown_;
};

// The four projectors, in index order.
using Fixtures = std::array<FixtureModel, FIXTURE_COUNT>;

}  // namespace orvane
