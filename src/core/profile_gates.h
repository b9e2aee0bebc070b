#pragma once
// The channel profile in force, the start addresses, the current fixture, the effect
// output switches, and the gates every value passes on its way to the wire; also the
// patch check and the coalesced refresh of previews, information boxes and row styles.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/channel_tables.h"
#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "core/signal.h"
#include "core/views.h"

namespace orvane {

class ProfileGates {
public:
    ProfileGates(Fixtures& fixtures, Scheduler& scheduler, const ViewsSlot& views, Observable<std::string>& status);
    ProfileGates(const ProfileGates&) = delete;
    ProfileGates& operator=(const ProfileGates&) = delete;
    ~ProfileGates();

    // The 20-channel profile when the profile text holds "20", else the 16-channel one.
    ProfileMode current_mode() const;
    // "20CH" or "16CH".
    std::string current_mode_name() const { return std::string(profile_mode_text(current_mode())); }
    ChannelMap current_map() const;
    // Switches to "20CH" for that argument and to "16CH" for any other: default start
    // addresses, fresh channel values, pages rebound, disarmed and in blackout.
    void load_mode(std::string_view mode);

    int current_fixture_index() const { return current_fixture_index_; }
    // The fixture whose tab is selected on the live page; fixture 1 when none is.
    FixtureModel& current_fixture();
    // The window reports which fixture tab is selected.
    void set_current_fixture_index(int index);

    static std::string effect_state_key(int fixture_index, std::string_view effect_key);
    bool effect_output_enabled(int fixture_index, std::string_view effect_key) const;
    // Sets one switch and carries it down the link chain, each fixture at most once.
    void set_effect_output_enabled(int fixture_index, std::string_view effect_key, bool enabled, bool send = true,
                                   bool propagate = true, std::set<int>* visited = nullptr);

    // The value one channel sends: Aperture FX lock, scale-speed zone, ILDA offsets and
    // the effect output switch, in that order. Output only; stored values stay raw.
    int effect_output_value(int fixture_index, std::string_view key, int raw_value) const;
    // The gate that changes what key sends now, in the operator's words ("Strobe off",
    // "Aperture FX locked"); empty while the gates pass the stored value as it is.
    std::string gate_reason(int fixture_index, std::string_view key) const;

    void update_patch();
    void refresh_previews();
    // Any number of requests within one delay give one refresh.
    void schedule_preview_refresh(double delay_ms = 40);
    void _run_scheduled_preview_refresh();
    // At close: a refresh still pending has no window left to draw.
    void cancel_preview_refresh();
    void refresh_info();
    void update_highlights();
    // The highlight style of one Advanced DMX row: "EffectRow.TFrame", "ActiveRow.TFrame"
    // or "NormalRow.TFrame".
    std::string row_style(const FixtureModel& fixture, std::string_view key) const;

    // A profile was loaded: every fixture has fresh channels and the output must go dark.
    Signal<> mode_loaded;
    // An output switch changed what the frame carries: a frame goes out when live.
    Signal<> output_changed;
    // An output switch was written, whether or not a frame is to go out for it.
    Signal<> switch_written;

    Observable<std::string> mode_var{std::string(MODE_16_NAME)};
    // Constructed last among the App's state, as the start-up order asks.
    std::array<std::unique_ptr<Observable<int>>, 4> start_vars;
    // "{fixture index}:{effect key}" -> on; a missing entry is off.
    std::map<std::string, bool, std::less<>> effect_toggle_state;
    // Never stored: every run starts with Aperture FX locked.
    Observable<bool> aperture_fx_unlocked{false};
    Observable<bool> scale_speed_zone_enabled{false};
    Observable<int> mouse_wheel_step{1};
    bool preview_refresh_pending = false;
    Observable<std::string> patch{"Patch OK"};

private:
    Fixtures& fixtures_;
    Scheduler& scheduler_;
    const ViewsSlot& views_;
    Observable<std::string>& status_;
    int current_fixture_index_ = 0;
    TimerId preview_after_id_ = 0;
};

}  // namespace orvane
