/*
 * Holds the channel profile and the effect switches, and turns a stored channel value into the one
 * that is sent. A profile change goes through load_mode, which rebuilds the fixtures' channels and
 * then tells listeners through mode_loaded. On the output path, gate_for picks the gate for a key,
 * and effect_output_value and gate_reason both start from that choice, one for the number and one
 * for the words. Window work goes through views_ inside ignoring_failures, and preview refreshes
 * can be merged through one scheduler timer.
 */
#include "core/profile_gates.h"

#include <charconv>
#include <cstring>
#include <exception>

#include "core/guarded.h"
#include "core/value_functions.h"

namespace orvane {
namespace {

constexpr int DEFAULT_STARTS_16[] = {1, 17, 33, 49};
constexpr int DEFAULT_STARTS_20[] = {1, 21, 41, 61};

// "{index}:{key}" on the stack: the effect switch gate runs for every frame.
class StateKey {
public:
    StateKey(int fixture_index, std::string_view key) {
        // Twelve characters hold any int, sign included, so to_chars cannot run out of room and
        // the colon always fits.
        char* end = std::to_chars(buffer_, buffer_ + 12, fixture_index).ptr;
        *end++ = ':';
        // A key longer than what is left is cut, not overrun: index 0 takes two characters with
        // its colon, leaving 46 of 48.
        const std::size_t room = sizeof buffer_ - static_cast<std::size_t>(end - buffer_);
        const std::size_t n = std::min(key.size(), room);
        std::memcpy(end, key.data(), n);
        size_ = static_cast<std::size_t>(end - buffer_) + n;
    }
    // Points into this object, so it may be used only while the StateKey lives; a temporary lasts
    // to the end of the full expression it stands in.
    std::string_view view() const { return {buffer_, size_}; }

private:
    char buffer_[48];
    std::size_t size_ = 0;
};

}  // namespace

ProfileGates::ProfileGates(Fixtures& fixtures, Scheduler& scheduler, const ViewsSlot& views,
                           Observable<std::string>& status)
    : fixtures_(fixtures), scheduler_(scheduler), views_(views), status_(status) {
    // The starts match the 16-channel profile that mode_var begins with.
    for (int i = 0; i < 4; ++i) start_vars[i] = std::make_unique<Observable<int>>(DEFAULT_STARTS_16[i]);
}

ProfileGates::~ProfileGates() {
    cancel_preview_refresh();
}

ProfileMode ProfileGates::current_mode() const {
    return parse_profile_mode(mode_var.get());
}

ChannelMap ProfileGates::current_map() const {
    return current_mode() == ProfileMode::ch20 ? ChannelMap(MODE_20) : ChannelMap(MODE_16);
}

// The order matters: mode_var is written first because current_map reads it when the fixtures are
// rebuilt, and the patch check comes after both the new starts and the new channel count are in
// place. A failure while rebinding the window is swallowed so that mode_loaded is still emitted.
void ProfileGates::load_mode(std::string_view mode) {
    // Only the exact name selects the 20-channel profile here: this is a command, not a file.
    const ProfileMode wanted = mode == profile_mode_text(ProfileMode::ch20) ? ProfileMode::ch20 : ProfileMode::ch16;
    const bool twenty = wanted == ProfileMode::ch20;
    mode_var.set(std::string(profile_mode_label(wanted)));
    for (int i = 0; i < 4; ++i) start_vars[i]->set(twenty ? DEFAULT_STARTS_20[i] : DEFAULT_STARTS_16[i]);
    for (FixtureModel& fixture : fixtures_) fixture.rebuild_vars(current_map());
    ignoring_failures([&] { views_().rebind_model_widgets(); });
    mode_loaded.emit();
    update_patch();
    refresh_previews();
    status_.set(std::string(mode) + " loaded. Disarmed.");
}

FixtureModel& ProfileGates::current_fixture() {
    return fixtures_[static_cast<std::size_t>(current_fixture_index_)];
}

// An index outside 0..3 falls back to 0, which keeps current_fixture within the array without a
// check of its own.
void ProfileGates::set_current_fixture_index(int index) {
    current_fixture_index_ = (index >= 0 && index < 4) ? index : 0;
}

std::string ProfileGates::effect_state_key(int fixture_index, std::string_view effect_key) {
    return std::string(StateKey(fixture_index, effect_key).view());
}

bool ProfileGates::effect_output_enabled(int fixture_index, std::string_view effect_key) const {
    // Keys without a switch are always on; only the trigger keys are looked up, and there a
    // missing entry means off.
    if (!key_in(EFFECT_TRIGGER_KEYS, effect_key)) return true;
    // The map's transparent comparison takes the string_view directly, so no std::string is built
    // for a lookup on the frame path.
    const auto it = effect_toggle_state.find(StateKey(fixture_index, effect_key).view());
    return it != effect_toggle_state.end() && it->second;
}

// Writes the switch, then calls itself for each fixture linked to this one. The outermost call
// owns the visited set and hands it down, so a loop ends: with fixtures 0 and 1 linked to each
// other, setting 0 sets 1, and the way back to 0 stops at the insert.
void ProfileGates::set_effect_output_enabled(int fixture_index, std::string_view effect_key, bool enabled, bool send,
                                             bool propagate, std::set<int>* visited) {
    if (!key_in(EFFECT_TRIGGER_KEYS, effect_key)) return;
    std::set<int> own;
    if (!visited) visited = &own;
    if (!visited->insert(fixture_index).second) return;
    effect_toggle_state[effect_state_key(fixture_index, effect_key)] = enabled;
    ignoring_failures([&] { views_().update_effect_trigger_buttons(fixture_index, std::string(effect_key)); });
    if (propagate) {
        for (const FixtureModel& follower : fixtures_) {
            if (follower.index == fixture_index || !follower.link_enabled.get()) continue;
            if (follower.link_source.get() != fixture_index || !follower.link_key_allowed(effect_key)) continue;
            // Followers are written with send off, so one operation asks for a single frame, after
            // the whole chain is set.
            set_effect_output_enabled(follower.index, effect_key, enabled, false, true, visited);
        }
    }
    // Emitted once per fixture written, followers before the fixture they follow, and also when
    // send is off.
    switch_written.emit();
    if (send) output_changed.emit();
}

namespace {

enum class Gate { none, aperture, speed_zone, ilda_x, ilda_y, effect_switch };

// Which gate a channel key meets; the first letter narrows it down, since this runs for
// every channel of every frame.
Gate gate_for(std::string_view key) {
    if (key.empty()) return Gate::none;
    switch (key[0]) {
        case 'e':
            return key == "effect" || key == "effect_speed" ? Gate::aperture : Gate::none;
        case 'r':
            return key == "rot_x" || key == "rot_y" ? Gate::speed_zone : Gate::none;
        case 'x':
            return key == "x_pos" ? Gate::ilda_x : Gate::none;
        case 'y':
            return key == "y_pos" ? Gate::ilda_y : Gate::none;
        case 's':
        case 'w':
        case 'g':
        case 'c':
            return key_in(EFFECT_TRIGGER_KEYS, key) ? Gate::effect_switch : Gate::none;
        default:
            return Gate::none;
    }
}

}  // namespace

// A key meets at most one gate, so the results never combine. The stored value is left alone, and
// opening the gate brings it back without a new write.
int ProfileGates::effect_output_value(int fixture_index, std::string_view key, int raw_value) const {
    switch (gate_for(key)) {
        case Gate::aperture:
            return aperture_fx_unlocked.get() ? raw_value : 0;
        // With the zone off, 200 goes out as 127 while 90 stays 90.
        case Gate::speed_zone:
            // Positions 0-127 pass; the flip speed zone 128-255 needs the zone switched on.
            return scale_speed_zone_enabled.get() ? raw_value : std::min(127, raw_value);
        case Gate::ilda_x:
        case Gate::ilda_y: {
            if (fixture_index < 0 || fixture_index >= 4) return raw_value;
            const FixtureModel& fixture = fixtures_[static_cast<std::size_t>(fixture_index)];
            // The offset counts only while the fixture's stored group is an ILDA one, so leaving
            // that group drops it without touching the calibration.
            if (!fixture.ilda_calibration_enabled.get() || !is_ilda_group(fixture.get("group"))) return raw_value;
            const int offset = key == "x_pos" ? fixture.ilda_x_offset.get() : fixture.ilda_y_offset.get();
            return clamp(raw_value + offset);
        }
        case Gate::effect_switch:
            return effect_output_enabled(fixture_index, key) ? raw_value : 0;
        case Gate::none:
            break;
    }
    return raw_value;
}

// Repeats the conditions of effect_output_value; a gate changed there must change here too, or the
// words shown no longer fit what is sent.
std::string ProfileGates::gate_reason(int fixture_index, std::string_view key) const {
    switch (gate_for(key)) {
        case Gate::aperture:
            return aperture_fx_unlocked.get() ? "" : "Aperture FX locked";
        case Gate::speed_zone:
            return scale_speed_zone_enabled.get() ? "" : "speed zone off";
        case Gate::ilda_x:
        case Gate::ilda_y: {
            if (fixture_index < 0 || fixture_index >= 4) return "";
            const FixtureModel& fixture = fixtures_[static_cast<std::size_t>(fixture_index)];
            const bool offset = fixture.ilda_calibration_enabled.get() && is_ilda_group(fixture.get("group"));
            return offset ? "ILDA offset" : "";
        }
        case Gate::effect_switch: {
            if (effect_output_enabled(fixture_index, key)) return "";
            const ChannelEntry* entry = find_channel(current_map(), key);
            // Named by the channel's category in the profile in force, or by the bare key when
            // that profile has no such channel.
            return std::string(entry ? entry->category : key) + " off";
        }
        case Gate::none:
            break;
    }
    return "";
}

// Reports only; an address that does not fit is shown, not corrected. With 16 channels a start of
// 497 ends at 512 and passes, while 498 ends at 513 and is warned about.
void ProfileGates::update_patch() {
    const int count = static_cast<int>(current_map().size());
    std::string items;
    std::string warnings;
    auto warn = [&](const std::string& text) { warnings += (warnings.empty() ? "" : ", ") + text; };
    for (const FixtureModel& fixture : fixtures_) {
        const int s = fixture.start();
        const int e = s + count - 1;
        const std::string n = std::to_string(fixture.index + 1);
        items += (items.empty() ? "" : "  ") + ("F" + n + " " + std::to_string(s) + "-" + std::to_string(e));
        if (e > DMX_SLOTS) warn("F" + n + " exceeds 512");
    }
    for (std::size_t i = 0; i < fixtures_.size(); ++i) {
        for (std::size_t j = i + 1; j < fixtures_.size(); ++j) {
            const int si = fixtures_[i].start(), sj = fixtures_[j].start();
            // All fixtures share one channel count, so only the end of the lower block matters.
            // With 16 channels, starts 1 and 17 give 17 against 16, no overlap; starts 10 and 17
            // give 17 against 25, an overlap.
            const int low_end = std::min(si, sj) + count - 1;
            if (std::max(si, sj) <= low_end)
                warn("F" + std::to_string(i + 1) + "/F" + std::to_string(j + 1) + " overlap");
        }
    }
    patch.set(warnings.empty() ? "Patch OK | " + items : "PATCH WARNING: " + warnings + " | " + items);
}

void ProfileGates::refresh_previews() {
    ignoring_failures([&] { views_().refresh_previews(); });
}

void ProfileGates::schedule_preview_refresh(double delay_ms) {
    // Later requests are dropped, not postponed: the delay runs from the first one, so a steady
    // flow of changes cannot hold the refresh off.
    if (preview_refresh_pending) return;
    preview_refresh_pending = true;
    preview_after_id_ = scheduler_.after(delay_ms, [this] {
        // The timer has fired, so its id is forgotten before the refresh and cannot be cancelled
        // later by mistake.
        preview_after_id_ = 0;
        _run_scheduled_preview_refresh();
    });
}

void ProfileGates::_run_scheduled_preview_refresh() {
    // Cleared before drawing, so a request made during the refresh schedules another one.
    preview_refresh_pending = false;
    refresh_previews();
}

// The destructor needs this as well, because the timer's callback holds this. Clearing the flag
// lets a later request schedule again.
void ProfileGates::cancel_preview_refresh() {
    if (preview_after_id_) scheduler_.cancel(preview_after_id_);
    preview_after_id_ = 0;
    preview_refresh_pending = false;
}

void ProfileGates::refresh_info() {
    ignoring_failures([&] { views_().refresh_info(); });
}

void ProfileGates::update_highlights() {
    ignoring_failures([&] { views_().update_highlights(); });
}

// An effect value of 2 or more swaps the manual key list for the effect one, so a row lit in one
// state may be plain in the other. Motion keys count in both, and the 20-channel keys only in that
// profile.
std::string ProfileGates::row_style(const FixtureModel& fixture, std::string_view key) const {
    const bool effect_on = fixture.get("effect") >= 2;
    const std::span<const std::string_view> base = effect_on ? std::span<const std::string_view>(EFFECT_ACTIVE_KEYS)
                                                             : std::span<const std::string_view>(MANUAL_ACTIVE);
    const bool twenty = current_mode() == ProfileMode::ch20;
    const bool active = key_in(base, key) || key_in(MOTION_ACTIVE, key) || (twenty && key_in(TWENTY_ACTIVE, key));
    if (!active) return "NormalRow.TFrame";
    return effect_on ? "EffectRow.TFrame" : "ActiveRow.TFrame";
}

}  // namespace orvane
