/*
 * Holds one fixture's channel values and turns every write into announcements. A single write goes
 * through the channel's observable, whose watcher clamps the value, tells the controls of that key
 * and emits channel_changed. A bulk write raises a flag that silences those steps, then emits one
 * change listing the keys that really changed. The three public flags are shared by nested calls,
 * so they are saved and restored around each write. rebuild_vars must run before the channels can
 * be used, since until then there are none.
 */
#include "core/fixture_model.h"

#include <algorithm>
#include <exception>

#include "core/value_functions.h"

namespace orvane {
namespace {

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
// Keys that the current channel map lacks are skipped by apply, and channels not listed here keep
// the value they had.
constexpr DefaultLook DEFAULT_LOOK[] = {{"master", 70},      {"strobe", 0}, {"color", 2},    {"color_flow", 0},
                                        {"graphic", 0},      {"group", 0},  {"size", 85},    {"scale", 0},
                                        {"rot_center", 0},   {"rot_x", 0},  {"rot_y", 0},    {"x_pos", 127},
                                        {"y_pos", 127},      {"wave_x", 0}, {"gradient", 0}, {"effect", 0},
                                        {"effect_speed", 0}, {"red", 255},  {"green", 255},  {"blue", 255}};

}  // namespace

// Names count from 1 while indexes count from 0, so index 0 is "Fixture 1".
FixtureModel::FixtureModel(int fixture_index, Observable<int>& start, Observable<std::string>& status)
    : index(fixture_index), name("Fixture " + std::to_string(fixture_index + 1)), start_var(start), status_(status) {}

const FixtureModel::Channel* FixtureModel::find(std::string_view key) const {
    for (const Channel& channel : vars) {
        if (channel.key == key) return &channel;
    }
    return nullptr;
}

FixtureModel::Channel* FixtureModel::find(std::string_view key) {
    // The cast is valid because this overload runs only on a non-const model, so the channel found
    // is not const either.
    return const_cast<Channel*>(static_cast<const FixtureModel*>(this)->find(key));
}

// Null for a key outside the current map. The pointer dies at the next rebuild_vars, which
// destroys the observables.
Observable<int>* FixtureModel::var(std::string_view key) {
    Channel* channel = find(key);
    return channel ? channel->value.get() : nullptr;
}

void FixtureModel::rebuild_vars(ChannelMap map) {
    map_ = map;
    vars.clear();
    for (const ChannelEntry& entry : map_) {
        Channel channel{std::string(entry.key), std::make_unique<Observable<int>>(0)};
        // The key is captured by copy because channel is moved into vars below, and its string may
        // move again as the vector grows. Capturing this ties the model to its address, which the
        // deleted copy operations protect.
        channel.value->watch([this, key = channel.key](const int&) { safe_changed(key); });
        vars.push_back(std::move(channel));
    }
    // Locks are ignored because the new channels hold only 0: a locked size must still start at
    // 85.
    default_visible(false, false);
}

// Runs inside the observable's notification, so an exception from a listener becomes a status
// message instead of reaching the code that wrote the value.
void FixtureModel::safe_changed(std::string_view key) {
    try {
        changed(key);
    } catch (const std::exception& e) {
        status_.set("Value update error on " + name + " " + std::string(key) + ": " + e.what());
    } catch (...) {
        status_.set("Value update error on " + name + " " + std::string(key) + ": unknown error");
    }
}

void FixtureModel::changed(std::optional<std::string_view> key) {
    Channel* channel = key ? find(*key) : nullptr;
    if (!channel) {
        // No key, or one outside the map, is announced as a moved start address, with no channel
        // listed.
        channel_changed.emit({.fixture = index, .footprint = true, .send = !suppress_trace_send});
        return;
    }
    const int stored = channel->value->get();
    const int v = clamp(stored);
    if (stored != v) {
        channel->value->set(v);  // runs this path again with the corrected value
        return;
    }
    // After the clamping on purpose: bulk writes are corrected too, but leave the announcement to
    // apply.
    if (bulk_updating) return;
    show(*key);
    // The change only points at this local array, so a listener that keeps the keys beyond the
    // call must copy them.
    const std::string_view written[] = {channel->key};
    channel_changed.emit({.fixture = index,
                          .keys = written,
                          .single = true,
                          .propagate = !suppress_link_propagation,
                          .send = !suppress_trace_send});
}

Signal<>& FixtureModel::shown(std::string_view key) {
    const auto it = shown_.find(key);
    // Created on first request. Map nodes do not move, so the reference stays valid as more keys
    // are added, and rebuild_vars leaves the connected controls in place.
    return it != shown_.end() ? it->second : shown_.try_emplace(std::string(key)).first->second;
}

void FixtureModel::show(std::string_view key) {
    const auto it = shown_.find(key);
    // A key nobody has asked for has no signal, and none is created here.
    if (it != shown_.end()) it->second.emit();
}

void FixtureModel::show_all() {
    for (const Channel& channel : vars) show(channel.key);
}

void FixtureModel::announce_send() {
    // Lists no keys and turns feedback and propagation off, leaving the default send as the only
    // request.
    channel_changed.emit({.fixture = index, .feedback = false, .propagate = false});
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
    // Channels such as scale and the colours have no lock and count as unlocked.
    return nullptr;
}

bool FixtureModel::locked(std::string_view key) const {
    const Observable<bool>* lock = lock_for(key);
    return lock && lock->get();
}

void FixtureModel::set(std::string_view key, const Json& value, bool send, bool respect_locks) {
    if (respect_locks && locked(key)) {
        show(key);  // the moved control springs back to the stored value
        return;
    }
    Channel* channel = find(key);
    if (!channel) return;
    const int v = clamp(value);
    // An unchanged value ends here, with no announcement and no frame.
    if (channel->value->get() == v) return;
    FlagRestore restore(suppress_trace_send);
    // Only ever raises the flag: a nested set that asks to send stays silent while an outer one
    // has sending suppressed.
    if (!send) suppress_trace_send = true;
    channel->value->set(v);
}

bool FixtureModel::link_key_allowed(std::string_view key) const {
    if (key == "color" || key == "group" || key == "effect" || key == "strobe" || key == "wave_x" || key == "graphic" ||
        key == "gradient" || key == "color_flow" || key == "effect_speed") {
        // These nine channels share one switch.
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
    // Unknown keys pass as well; apply drops them later if the follower has no such channel.
    return true;  // red, green, blue
}

void FixtureModel::apply(const Json& data, const ApplyOptions& options) {
    FlagRestore restore_propagation(suppress_link_propagation);
    FlagRestore restore_bulk(bulk_updating);
    // Usually false, but true when this apply runs inside another bulk write, which must stay
    // silent after this one ends.
    const bool saved_bulk = bulk_updating;
    suppress_link_propagation = options.suppress_propagation;
    bulk_updating = true;

    std::vector<std::string_view> written;
    if (data.is_object()) {
        for (const auto& [key, value] : data.items()) {
            if (options.respect_locks && locked(key)) continue;
            Channel* channel = find(key);
            if (!channel) continue;
            const int v = clamp(value);
            // Keeps unchanged channels out of the list: with master already at 70, writing master
            // 70 and size 90 reports size alone.
            if (channel->value->get() == v) continue;
            channel->value->set(v);
            // Views the channel's own key, which outlives this loop's entry.
            written.push_back(channel->key);
        }
    }
    // Lowered before anything is told, so a listener that writes back to this fixture takes the
    // normal single-channel path. The guard above covers an exception thrown earlier.
    bulk_updating = saved_bulk;

    if (options.ui_feedback) {
        for (std::string_view key : written) show(key);
    }
    // Emitted even when nothing changed or data was no object, so the requested send and redraw
    // still take place.
    channel_changed.emit({.fixture = index,
                          .keys = written,
                          .feedback = options.ui_feedback,
                          .propagate = !suppress_link_propagation,
                          .refresh_pages = options.refresh_ui,
                          .send = options.send});
}

Json FixtureModel::values_by_key() const {
    Json out = Json::object();
    for (const Channel& channel : vars) out[channel.key] = clamp(channel.value->get());
    return out;
}

int FixtureModel::start() const {
    return clamp_addr(start_var.get());
}

std::vector<int> FixtureModel::values_by_offset() const {
    std::vector<int> out(vars.size(), 0);
    values_by_offset(out);
    return out;
}

std::size_t FixtureModel::values_by_offset(std::span<int> out) const {
    const std::size_t n = std::min(vars.size(), out.size());
    // Cleared first because map order need not be slot order, and a slot that no entry fills must
    // read 0.
    std::fill_n(out.begin(), n, 0);
    // A disabled fixture still reports its slots, all holding 0, so its footprint does not shrink.
    if (!enabled.get()) return n;
    for (std::size_t i = 0; i < map_.size() && i < vars.size(); ++i) {
        const auto offset = static_cast<std::size_t>(map_[i].offset);
        // With five channels and room for three, n is 3 and an entry at offset 4 is dropped.
        if (offset < n) out[offset] = clamp(vars[i].value->get());
    }
    return n;
}

std::string FixtureModel::mode_text(std::string_view key) const {
    // The qualifier is needed because this member hides the free function of the same name. The
    // group value goes along as a further input to the text.
    return orvane::mode_text(map_, key, get(key), get("group"));
}

void FixtureModel::default_visible(bool send, bool respect_locks) {
    Json look = Json::object();
    for (const DefaultLook& entry : DEFAULT_LOOK) look[std::string(entry.key)] = entry.value;
    apply(look, {.send = send, .respect_locks = respect_locks});
}

void FixtureModel::blackout(bool send) {
    for (Channel& channel : vars) {
        // With master locked at 70, master stays at 70 while the unlocked channels go to 0.
        if (locked(channel.key)) continue;
        channel.value->set(0);
    }
    show_all();
    // Asks for a frame even if each channel was already at 0.
    if (send) announce_send();
}

void FixtureModel::center(bool send) {
    set("x_pos", 127, false, true);
    set("y_pos", 127, send, true);
    // set tells no control when the value is already 127, so both are told here regardless.
    show("x_pos");
    show("y_pos");
}

void FixtureModel::zero_motion(bool send) {
    for (std::string_view key :
         {"strobe", "color_flow", "scale", "rot_center", "rot_x", "rot_y", "wave_x", "effect_speed", "gradient"}) {
        set(key, 0, false, true);
    }
    // The writes above go out with sending off, so one request covers all nine; locked channels
    // keep their values.
    if (send) announce_send();
}

}  // namespace orvane
