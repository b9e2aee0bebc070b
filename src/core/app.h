#pragma once
// The composition root: owns the four fixtures and one object per subsystem, and runs
// start-up and shutdown in their fixed order.
#include <array>
#include <memory>
#include <string>

#include "audio/audio_monitor.h"
#include "audio/sound_triggers.h"
#include "core/dialogs.h"
#include "core/fixture_links.h"
#include "core/fixture_model.h"
#include "core/observable.h"
#include "core/output_engine.h"
#include "core/profile_gates.h"
#include "core/scheduler.h"
#include "core/views.h"
#include "cues/cue_library.h"
#include "cues/looks.h"
#include "housekeeping/update_check.h"
#include "midi/midi_control.h"
#include "persistence/persistence.h"
#include "playlist/effect_triggers.h"
#include "playlist/playlist.h"
#include "playlist/tempo.h"

namespace orvane {

class App {
public:
    App(Scheduler& scheduler, Dialogs& dialogs);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // Start-up after the window is built: profile, stored configuration, cues and the
    // background timers. Output stays stopped, disarmed and in blackout.
    void start();
    // Shutdown in its fixed order; every step runs even when an earlier one fails.
    void close();
    bool closed() const { return closed_; }

    // The screen registers itself; without one every request is a no-op.
    void set_views(Views* views) { views_ = views ? views : &no_views_; }
    Views& views() { return *views_; }

    void sync_top_color_from_current() { views_->sync_top_color_from_current(); }

    Scheduler& scheduler;
    Dialogs& dialogs;

    Observable<std::string> status{"DISARMED — blackout output only."};

    // Declared in start-up order: the output state first, the start addresses (inside
    // profile) last, then the fixtures that are bound to them.
    OutputEngine output;
    CueLibrary cues;
    Looks looks;
    Tempo tempo;
    EffectTriggers triggers;
    SoundTriggers sound;
    Playlist playlist;
    AudioMonitor audio;
    MidiControl midi;
    UpdateCheck update;
    Persistence persistence;
    FixtureLinks links;
    ProfileGates profile;
    std::array<FixtureModel, 4> fixtures;

private:
    Views no_views_;
    Views* views_ = &no_views_;
    TimerId midi_reconnect_after_id_ = 0;
    TimerId update_check_after_id_ = 0;
    bool closed_ = false;
};

}  // namespace orvane
