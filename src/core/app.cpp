#include "core/app.h"

#include <exception>

namespace orvane {
namespace {

// Shutdown keeps going whatever one step throws.
template <class Fn>
void guarded(Fn&& fn) {
    try {
        fn();
    } catch (...) {
    }
}

}  // namespace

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

App::~App() {
    for (TimerId id : {midi_reconnect_after_id_, update_check_after_id_}) {
        if (id) scheduler.cancel(id);
    }
    triggers.cancel_tick();
}

void App::start() {
    guarded([&] { profile.load_mode("16CH"); });
    guarded([&] { persistence.load_startup_main_config(); });
    guarded([&] { cues.load_session_cues(true); });
    midi_reconnect_after_id_ = scheduler.after(600, [this] {
        midi_reconnect_after_id_ = 0;
        guarded([&] { midi.reconnect_last_ports(); });
    });
    update_check_after_id_ = scheduler.after(1800, [this] {
        update_check_after_id_ = 0;
        guarded([&] { update.check_for_updates(false); });
    });
    output.schedule_monitor(250);
    triggers.effect_trigger_after_id = scheduler.after(25, [this] {
        triggers.effect_trigger_after_id = 0;
        guarded([&] { triggers.tick(); });
    });
}

void App::close() {
    if (closed_) return;
    closed_ = true;
    guarded([&] {
        if (output.arm_restore_after_id) scheduler.cancel(output.arm_restore_after_id);
        output.arm_restore_after_id = 0;
    });
    if (persistence.save_on_close.get()) {
        guarded([&] { persistence.save_main_config(true); });
        guarded([&] { cues.save_session_cues(true); });
    } else {
        guarded([&] { persistence.persist_save_on_close_preference(); });
    }
    guarded([&] { triggers.cancel_tick(); });
    guarded([&] { audio.stop_audio_peak_monitor(); });
    guarded([&] { midi.close_input_port(); });
    guarded([&] { midi.close_output_port(); });
    guarded([&] { output.stop_output(); });
    guarded([&] { output.blackout_frames(); });
    for (TimerId id : {midi_reconnect_after_id_, update_check_after_id_}) {
        if (id) guarded([&] { scheduler.cancel(id); });
    }
    midi_reconnect_after_id_ = update_check_after_id_ = 0;
    guarded([&] { output.cancel_monitor(); });
    guarded([&] { profile.cancel_preview_refresh(); });
    guarded([&] { views_->destroy_windows(); });
}

}  // namespace orvane
