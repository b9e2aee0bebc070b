#include "core/fixture_model.h"

#include <algorithm>
#include <exception>

#include "core/app.h"
#include "core/value_functions.h"

namespace orvane {
namespace {

bool previewed_key(std::string_view key) {
    return key == "group" || key == "graphic" || key == "color" || key == "effect" || key == "size";
}

// Restores a flag on every way out of a scope, exceptions included.
class FlagRestore {
public:
    explicit FlagRestore(bool& flag) : flag_(flag), saved_(flag) {}
    ~FlagRestore() { flag_ = saved_; }
    FlagRestore(const FlagRestore&) = delete;
    FlagRestore& operator=(const FlagRestore&) = delete;

private:
    bool& flag_;
    bool saved_;
};

struct DefaultLook {
    std::string_view key;
    int value;
};
constexpr DefaultLook DEFAULT_LOOK[] = {
    {"master", 70}, {"strobe", 0}, {"color", 2}, {"color_flow", 0}, {"graphic", 0}, {"group", 0},
    {"size", 85},   {"scale", 0},  {"rot_center", 0}, {"rot_x", 0}, {"rot_y", 0},   {"x_pos", 127},
    {"y_pos", 127}, {"wave_x", 0}, {"gradient", 0},   {"effect", 0}, {"effect_speed", 0}, {"red", 255},
    {"green", 255}, {"blue", 255}};

}  // namespace

FixtureModel::FixtureModel(App& owner, int fixture_index, Observable<int>& start)
    : app(owner), index(fixture_index), name("Fixture " + std::to_string(fixture_index + 1)), start_var(start) {}

const FixtureModel::Channel* FixtureModel::find(std::string_view key) const {
    for (const Channel& channel : vars) {
        if (channel.key == key) return &channel;
    }
    return nullptr;
}

FixtureModel::Channel* FixtureModel::find(std::string_view key) {
    return const_cast<Channel*>(static_cast<const FixtureModel*>(this)->find(key));
}

Observable<int>* FixtureModel::var(std::string_view key) {
    Channel* channel = find(key);
    return channel ? channel->value.get() : nullptr;
}

void FixtureModel::rebuild_vars() {
    vars.clear();
    for (const ChannelEntry& entry : app.profile.current_map()) {
        Channel channel{std::string(entry.key), std::make_unique<Observable<int>>(0)};
        channel.value->watch([this, key = channel.key](const int&) { safe_changed(key); });
        vars.push_back(std::move(channel));
    }
    std::map<std::string, std::vector<std::weak_ptr<ChannelDisplay>>, std::less<>> kept;
    for (auto& [key, list] : widgets) {
        std::erase_if(list, [](const auto& widget) { return widget.expired(); });
        kept[key] = std::move(list);
    }
    for (const Channel& channel : vars) kept[channel.key];
    widgets = std::move(kept);
    std::erase_if(rows, [](const auto& entry) { return entry.second.expired(); });
    default_visible(false, false);
}

void FixtureModel::safe_changed(std::string_view key) {
    try {
        changed(key);
    } catch (const std::exception& e) {
        app.status.set("Value update error on " + name + " " + std::string(key) + ": " + e.what());
    } catch (...) {
        app.status.set("Value update error on " + name + " " + std::string(key) + ": unknown error");
    }
}

bool FixtureModel::live_and_running() const { return app.output.live_var.get() && app.output.running; }

void FixtureModel::feedback(std::string_view key, int value) {
    app.midi.send_midi_feedback_for_target("fixture:" + std::to_string(index) + ":" + std::string(key), value);
}

void FixtureModel::refresh_preview_for(std::string_view key) {
    if (key == "color" && app.profile.current_fixture_index() == index) app.sync_top_color_from_current();
    app.profile.schedule_preview_refresh();
}

void FixtureModel::changed(std::optional<std::string_view> key) {
    Channel* channel = key ? find(*key) : nullptr;
    if (channel) {
        const int stored = channel->value->get();
        const int v = clamp(stored);
        if (stored != v) {
            channel->value->set(v);  // runs this path again with the corrected value
            return;
        }
        if (bulk_updating) return;
        refresh_key(*key);
        feedback(*key, v);
        if (*key == "effect") app.profile.update_highlights();
        if (previewed_key(*key)) refresh_preview_for(*key);
        if (!suppress_link_propagation) app.links.propagate_fixture_links(index, *key, v);
    } else {
        app.profile.update_patch();
    }
    if (live_and_running() && !suppress_trace_send) app.output.send_once(true);
}

void FixtureModel::register_widget(std::string_view key, std::weak_ptr<ChannelDisplay> widget) {
    auto& list = widgets[std::string(key)];
    const auto shared = widget.lock();
    bool present = false;
    for (const auto& existing : list) present = present || (existing.lock() == shared);
    if (!present) list.push_back(std::move(widget));
    refresh_key(key);
}

void FixtureModel::register_row(std::string_view key, std::weak_ptr<ChannelRow> row) {
    rows[std::string(key)] = std::move(row);
}

void FixtureModel::refresh_key(std::string_view key) {
    auto it = widgets.find(key);
    if (it == widgets.end()) return;
    // Copy: a control's refresh may register or drop controls.
    const auto list = it->second;
    const int value = get(key);
    std::optional<std::string> text;
    for (const auto& weak : list) {
        const auto widget = weak.lock();
        if (!widget) continue;
        widget->set_value(value);
        if (widget->shows_mode_text()) {
            if (!text) text = mode_text(key);
            widget->set_mode_text(*text);
        }
    }
}

void FixtureModel::refresh_all() {
    for (const Channel& channel : vars) refresh_key(channel.key);
}

int FixtureModel::get(std::string_view key) const {
    const Channel* channel = find(key);
    return channel ? clamp(channel->value->get()) : 0;
}

const Observable<bool>* FixtureModel::lock_for(std::string_view key) const {
    if (key == "x_pos") return &lock_x;
    if (key == "y_pos") return &lock_y;
    if (key == "size") return &lock_size;
    if (key == "rot_center") return &lock_rotate;
    if (key == "rot_x") return &lock_rot_x;
    if (key == "rot_y") return &lock_rot_y;
    if (key == "master") return &lock_master;
    return nullptr;
}

bool FixtureModel::locked(std::string_view key) const {
    const Observable<bool>* lock = lock_for(key);
    return lock && lock->get();
}

void FixtureModel::set(std::string_view key, const Json& value, bool send, bool respect_locks) {
    if (respect_locks && locked(key)) {
        refresh_key(key);  // the moved control springs back to the stored value
        return;
    }
    Channel* channel = find(key);
    if (!channel) return;
    const int v = clamp(value);
    if (channel->value->get() == v) return;
    FlagRestore restore(suppress_trace_send);
    if (!send) suppress_trace_send = true;
    channel->value->set(v);
}

bool FixtureModel::link_key_allowed(std::string_view key) const {
    if (key == "color" || key == "group" || key == "effect" || key == "strobe" || key == "wave_x" ||
        key == "graphic" || key == "gradient" || key == "color_flow" || key == "effect_speed") {
        return link_random.get();
    }
    if (key == "master") return link_master.get();
    if (key == "size") return link_size.get();
    if (key == "x_pos") return link_x_pos.get();
    if (key == "y_pos") return link_y_pos.get();
    if (key == "rot_center") return link_rot_center.get();
    if (key == "rot_x") return link_rot_x.get();
    if (key == "rot_y") return link_rot_y.get();
    // The "Scale" switch governs the scale channel like every other switch its own.
    if (key == "scale") return link_scale.get();
    return true;  // red, green, blue
}

void FixtureModel::apply(const Json& data, bool send, bool respect_locks, bool suppress_propagation,
                         bool refresh_ui, bool ui_feedback) {
    FlagRestore restore_propagation(suppress_link_propagation);
    FlagRestore restore_bulk(bulk_updating);
    const bool saved_bulk = bulk_updating;
    suppress_link_propagation = suppress_propagation;
    bulk_updating = true;

    std::vector<std::string> changed_keys;
    if (data.is_object()) {
        for (const auto& [key, value] : data.items()) {
            if (respect_locks && locked(key)) continue;
            Channel* channel = find(key);
            if (!channel) continue;
            const int v = clamp(value);
            if (channel->value->get() == v) continue;
            channel->value->set(v);
            changed_keys.push_back(key);
        }
    }
    bulk_updating = saved_bulk;

    if (!changed_keys.empty()) {
        if (ui_feedback) {
            bool effect_changed = false, color_changed = false, preview_changed = false;
            for (const std::string& key : changed_keys) {
                refresh_key(key);
                feedback(key, get(key));
                effect_changed = effect_changed || key == "effect";
                color_changed = color_changed || key == "color";
                preview_changed = preview_changed || previewed_key(key);
            }
            if (effect_changed) app.profile.update_highlights();
            if (preview_changed) {
                if (color_changed && app.profile.current_fixture_index() == index) app.sync_top_color_from_current();
                app.profile.schedule_preview_refresh();
            }
        }
        if (!suppress_link_propagation) app.links.propagate_fixture_links(index, std::nullopt, 0);
    }
    if (refresh_ui) {
        app.profile.refresh_previews();
        app.profile.refresh_info();
        app.profile.update_highlights();
    }
    if (send && live_and_running()) app.output.send_once(true);
}

Json FixtureModel::values_by_key() const {
    Json out = Json::object();
    for (const Channel& channel : vars) out[channel.key] = clamp(channel.value->get());
    return out;
}

int FixtureModel::start() const { return clamp_addr(start_var.get()); }

std::vector<int> FixtureModel::values_by_offset() const {
    std::vector<int> out(vars.size(), 0);
    values_by_offset(out);
    return out;
}

std::size_t FixtureModel::values_by_offset(std::span<int> out) const {
    const std::size_t n = std::min(vars.size(), out.size());
    std::fill_n(out.begin(), n, 0);
    if (!enabled.get()) return n;
    const ChannelMap map = app.profile.current_map();
    for (std::size_t i = 0; i < map.size() && i < vars.size(); ++i) {
        const ChannelEntry& entry = map[i];
        const auto offset = static_cast<std::size_t>(entry.offset);
        if (offset < n) out[offset] = app.profile.effect_output_value(index, entry.key, clamp(vars[i].value->get()));
    }
    return n;
}

std::string FixtureModel::mode_text(std::string_view key) const {
    return orvane::mode_text(app.profile.current_map(), key, get(key), get("group"));
}

void FixtureModel::default_visible(bool send, bool respect_locks) {
    Json look = Json::object();
    for (const DefaultLook& entry : DEFAULT_LOOK) look[std::string(entry.key)] = entry.value;
    apply(look, send, respect_locks);
}

void FixtureModel::blackout(bool send) {
    for (Channel& channel : vars) {
        if (locked(channel.key)) continue;
        channel.value->set(0);
    }
    refresh_all();
    if (send && live_and_running()) app.output.send_once(true);
}

void FixtureModel::center(bool send) {
    set("x_pos", 127, false, true);
    set("y_pos", 127, send, true);
    refresh_key("x_pos");
    refresh_key("y_pos");
}

void FixtureModel::zero_motion(bool send) {
    for (std::string_view key :
         {"strobe", "color_flow", "scale", "rot_center", "rot_x", "rot_y", "wave_x", "effect_speed", "gradient"}) {
        set(key, 0, false, true);
    }
    if (send && live_and_running()) app.output.send_once(true);
}

}  // namespace orvane
