#pragma once
// The composition root: owns the four fixtures and one object per subsystem, wires what
// one subsystem must hear of another, and runs start-up, shutdown and the main
// configuration, which span them all.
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
#include "cues/cue_builder.h"
#include "cues/cue_grid.h"
#include "cues/cue_library.h"
#include "cues/looks.h"
#include "housekeeping/update_check.h"
#include "midi/midi_control.h"
#include "persistence/persistence.h"
#include "playlist/effect_triggers.h"
#include "playlist/playlist.h"
#include "playlist/tempo.h"

namespace orvane {

class App : public MainConfigContent {
    // First: every subsystem that asks the screen for something holds this slot.
    ViewsSlot views_;

public:
    App(Scheduler& scheduler, Dialogs& dialogs);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App() override;

    // Start-up once the window is shown: profile, the background timers, and the stored
    // configuration, MIDI profile and cues read off the interface thread and applied as
    // each arrives (nothing is written until they are in). Output stays stopped, disarmed
    // and in blackout. A main_config named (the command line's --config) is loaded instead
    // of the stored one, and a failure to load it is shown.
    void start(const std::string& main_config = {});
    // Shutdown in its fixed order; every step runs even when an earlier one fails.
    void close();
    // Waits for every file read and write still running off the interface thread, and
    // reports each: closing needs their outcome.
    void finish_file_work();
    bool closed() const { return closed_; }

    // The screen registers itself; without one every request is a no-op.
    void set_views(Views* views) { views_.set(views); }
    Views& views() { return views_(); }

    void sync_top_color_from_current() { views_().sync_top_color_from_current(); }

    Json main_config_payload() override;
    std::string apply_main_config(const Json& data) override;

    Scheduler& scheduler;
    Dialogs& dialogs;

    Observable<std::string> status{"DISARMED — blackout output only."};

    // Each subsystem after the ones it takes in its constructor.
    ProfileGates profile;
    Fixtures fixtures;
    OutputEngine output;
    FixtureLinks links;
    Persistence persistence;
    Tempo tempo;
    // Takes the audio monitor and the sound triggers, made just after it.
    EffectTriggers triggers;
    AudioMonitor audio;
    Playlist playlist;
    SoundTriggers sound;
    CueLibrary cues;
    Looks looks;
    MidiControl midi;
    UpdateCheck update;
    CueBuilder builder;
    CueGrid cue_grid;

private:
    // Who hears of subsystem events, in one place.
    void wire();
    // The fan-out of one fixture write, in the order the change path needs.
    void on_channel_change(const ChannelChange& change);
    // After a panic nothing that fires cues or pulses on a clock keeps running.
    void stop_after_panic();
    // The start-up reads after the main configuration's, in their order.
    void load_startup_midi_profile();
    void start_up_files_in();
    void finish_file_work_once();

    TimerId midi_reconnect_after_id_ = 0;
    TimerId update_check_after_id_ = 0;
    bool closed_ = false;
};

}  // namespace orvane
