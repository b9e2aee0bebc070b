/*
 * Builds the subsystems around one App, starts them and takes them down again. Start-up loads the
 * mode, the configuration and the cues in that order, and only then sets timers. The two timer ids
 * held here are nonzero only while their timer is pending, which is how shutdown and the
 * destructor know what to cancel. Steps run inside ignoring_failures, so one that throws does not
 * keep the following ones from running.
 */
#include "core/app.h"

#include <exception>

#include "core/guarded.h"

namespace orvane {
// Members are built in the order the class declares them, whatever the order of this list. The
// fixtures dereference profile.start_vars, so profile must stay declared before them.
App::App(Scheduler& sched, Dialogs& dlg)
    : scheduler(sched),
      dialogs(dlg),
      output(*this),
      cues(*this),
      looks(*this),
      tempo(*this),
      triggers(*this),
      sound(*this),
      playlist(*this),
      audio(*this),
      midi(*this),
      update(*this),
      persistence(*this),
      links(*this),
      profile(*this),
      fixtures{FixtureModel(*this, 0, *profile.start_vars[0]), FixtureModel(*this, 1, *profile.start_vars[1]),
               FixtureModel(*this, 2, *profile.start_vars[2]), FixtureModel(*this, 3, *profile.start_vars[3])} {
    for (FixtureModel& fixture : fixtures) fixture.rebuild_vars();
}

// The timer callbacks capture this, so none may outlive the object, even when close() was never
// called.
App::~App() {
    for (TimerId id : {midi_reconnect_after_id_, update_check_after_id_}) {
        if (id) scheduler.cancel(id);
    }
    triggers.cancel_tick();
}

void App::start() {
    ignoring_failures([&] { profile.load_mode("16CH"); });
    ignoring_failures([&] { persistence.load_startup_main_config(); });
    ignoring_failures([&] { cues.load_session_cues(true); });
    midi_reconnect_after_id_ = scheduler.after(600, [this] {
        // Cleared before the work, so a later cancel does not name a timer that has already fired.
        midi_reconnect_after_id_ = 0;
        ignoring_failures([&] { midi.reconnect_last_ports(); });
    });
    update_check_after_id_ = scheduler.after(1800, [this] {
        update_check_after_id_ = 0;
        ignoring_failures([&] { update.check_for_updates(false); });
    });
    output.schedule_monitor(250);
    triggers.effect_trigger_after_id = scheduler.after(25, [this] {
        triggers.effect_trigger_after_id = 0;
        ignoring_failures([&] { triggers.tick(); });
    });
}

void App::close() {
    // The flag is set before the first step, so a repeated or nested call returns at once.
    if (closed_) return;
    closed_ = true;
    ignoring_failures([&] {
        if (output.arm_restore_after_id) scheduler.cancel(output.arm_restore_after_id);
        output.arm_restore_after_id = 0;
    });
    if (persistence.save_on_close.get()) {
        ignoring_failures([&] { persistence.save_main_config(true); });
        ignoring_failures([&] { cues.save_session_cues(true); });
    } else {
        ignoring_failures([&] { persistence.persist_save_on_close_preference(); });
    }
    ignoring_failures([&] { triggers.cancel_tick(); });
    ignoring_failures([&] { audio.stop_audio_peak_monitor(); });
    ignoring_failures([&] { midi.close_input_port(); });
    ignoring_failures([&] { midi.close_output_port(); });
    ignoring_failures([&] { output.stop_output(); });
    ignoring_failures([&] { output.blackout_frames(); });
    for (TimerId id : {midi_reconnect_after_id_, update_check_after_id_}) {
        if (id) ignoring_failures([&] { scheduler.cancel(id); });
    }
    // With both ids at zero, the destructor finds nothing left to cancel.
    midi_reconnect_after_id_ = update_check_after_id_ = 0;
    ignoring_failures([&] { output.cancel_monitor(); });
    ignoring_failures([&] { profile.cancel_preview_refresh(); });
    ignoring_failures([&] { views_->destroy_windows(); });
}

}  // namespace orvane
