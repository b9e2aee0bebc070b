#include "console/app.h"

#include <exception>

#include "console/main_config.h"
#include "core/guarded.h"
#include "cues/cue_enable_send.h"

namespace orvane {
namespace {

bool previewed_key(std::string_view key) {
    return key == "group" || key == "graphic" || key == "color" || key == "effect" || key == "size";
}

}  // namespace

App::App(Scheduler& sched, Dialogs& dlg)
    : scheduler(sched),
      dialogs(dlg),
      profile(fixtures, sched, views_, status),
      fixtures{FixtureModel(0, *profile.start_vars[0], status), FixtureModel(1, *profile.start_vars[1], status),
               FixtureModel(2, *profile.start_vars[2], status), FixtureModel(3, *profile.start_vars[3], status)},
      output(sched, dlg, status, fixtures, profile),
      links(fixtures, profile, output, dlg, status),
      persistence(sched, dlg, status, views_, *this),
      tempo(sched, status),
      triggers(sched, fixtures, profile, tempo, audio, sound),
      audio(sched, status),
      playlist(sched, tempo, audio, persistence, dlg, status),
      sound(fixtures, output, audio, triggers.effect_peak_to_speed, playlist.preview_playlist_peak_threshold),
      cues(sched, fixtures, profile, output, persistence, dlg, status),
      looks(fixtures, output, sound, triggers.effect_peak_to_speed, status),
      midi(fixtures, profile, output, sched, dlg, views_, status, audio, looks, tempo, persistence),
      update(sched, dlg, status),
      builder(cues, fixtures, profile, output, dlg, status),
      cue_grid(cues, builder, fixtures, profile, output, dlg, status) {
    wire();
    for (FixtureModel& fixture : fixtures) fixture.rebuild_vars(profile.current_map());
}

void App::wire() {
    for (FixtureModel& fixture : fixtures) {
        fixture.channel_changed.connect([this](const ChannelChange& change) { on_channel_change(change); });
    }
    profile.mode_loaded.connect([this] { output.disarm_for_new_profile(); });
    profile.output_changed.connect([this] { output.send_live(); });
    output.panicked.connect([this] { stop_after_panic(); });
    output.grand_feedback.connect([this](int value) { midi.send_midi_feedback_for_target("grand:master", value); });
    audio.level_crossed.connect([this] { triggers.on_level_crossed(); });
    audio.calibrated_threshold.connect(
        [this](double threshold) { playlist.preview_playlist_peak_threshold.set(threshold); });
    links.clone_cue_data = [this](int source, int destination) {
        return cues.clone_copy_cue_data.get() ? cues.clone_fixture_cue_data(source, destination) : 0;
    };
    cues.playlist_entries = [this]() -> Json& { return playlist.preview_playlist_entries; };
    cues.library_changed.connect([this] {
        views_().refresh_cue_views();
        // A rename or delete of cues rewrites the entries that name them.
        playlist.entries_changed.emit();
    });
    // Entries name cues by the library's one rule.
    playlist.fire_cue = [this](const std::string& name) {
        cue_grid.fire_cue(cues.cue_key_for(name).value_or(name), true);
    };
    playlist.has_cue = [this](const std::string& name) { return cues.cue_key_for(name).has_value(); };
    sound.cue_random_main_style_motion = [this] { looks.cue_random_main_style_motion(); };
    // On-screen effect buttons go through the MIDI dispatcher, so the controller lights too.
    triggers.apply_midi_target = [this](const std::string& target, int value) {
        midi.apply_midi_target(target, value);
    };
    // The targets whose operations sit above the MIDI layer.
    midi.target_hooks = {
        .fire_cue = [this](const std::string& name) { cue_grid.fire_cue(name); },
        .apply_effect_trigger =
            [this](const std::string& target, int value, const std::optional<std::string>& key) {
                triggers.apply_effect_trigger(target, value, key);
            },
        .zero_motion = [this] { orvane::zero_motion(fixtures, output, status); },
        .playlist_start = [this] { playlist.start_preview_playlist(); },
        .playlist_stop = [this] { playlist.stop_preview_playlist(); },
        .add_current_cue = [this] { cue_grid.add_current_cue(); },
    };
    // The peak-to-speed step runs with every refresh of the output monitor's text.
    output.output().watch([this](const std::string&) { ignoring_failures([&] { sound.apply_peak_to_effects(); }); });
}

void App::on_channel_change(const ChannelChange& change) {
    FixtureModel& fixture = fixtures[static_cast<std::size_t>(change.fixture)];
    if (change.feedback) {
        bool effect = false, color = false, preview = false;
        for (std::string_view key : change.keys) {
            midi.send_midi_feedback_for_target("fixture:" + std::to_string(fixture.index) + ":" + std::string(key),
                                               fixture.get(key));
            effect = effect || key == "effect";
            color = color || key == "color";
            preview = preview || previewed_key(key);
        }
        if (effect) profile.update_highlights();
        if (preview) {
            if (color && profile.current_fixture_index() == fixture.index) sync_top_color_from_current();
            profile.schedule_preview_refresh();
        }
    }
    if (change.propagate && !change.keys.empty()) {
        if (change.single) {
            const std::string_view key = change.keys.front();
            links.propagate_fixture_links(fixture.index, key, fixture.get(key));
        } else {
            // Every follower may clone cue data: the cue file is written once at the end.
            CueLibrary::ChangeBatch batch(cues);
            links.propagate_fixture_links(fixture.index);
        }
    }
    if (change.footprint) profile.update_patch();
    if (change.refresh_pages) {
        profile.refresh_previews();
        profile.refresh_info();
        profile.update_highlights();
    }
    if (change.send) output.send_live();
}

void App::stop_after_panic() {
    std::string stopped;
    if (playlist.stop_by_panic()) stopped += " Playlist stopped by panic.";
    if (triggers.stop_automatic() > 0) stopped += " Auto effect triggers stopped.";
    if (sound.randomize_effect_sound.get()) {
        sound.randomize_effect_sound.set(false);
        stopped += " Sound Random OFF.";
    }
    if (!stopped.empty()) status.set(status.get() + stopped);
}

Json App::main_config_payload() {
    return orvane::main_config_payload(*this);
}

std::string App::apply_main_config(const Json& data) {
    // Fixtures, master and gates reach the stream together.
    const OutputEngine::FrameHold hold(output);
    return orvane::apply_main_config(*this, data);
}

App::~App() {
    // Ended without a close while a start-up file is still read: it lands on a whole App.
    if (persistence.starting_up()) ignoring_failures([&] { finish_file_work(); });
    for (TimerId id : {midi_reconnect_after_id_, update_check_after_id_}) {
        if (id) scheduler.cancel(id);
    }
    triggers.cancel_timers();
}

void App::start(const std::string& main_config) {
    ignoring_failures([&] { profile.load_mode("16CH"); });
    // The files are read one after another off the interface thread, each applied when it
    // arrives: the profile and the cue file are named by the main configuration.
    persistence.begin_start_up();
    // A connect before the configuration is in would stream to the default target.
    output.hold_start(true);
    persistence.load_startup_main_config(main_config, [this] {
        output.hold_start(false);
        load_startup_midi_profile();
    });
    midi_reconnect_after_id_ = scheduler.after(600, [this] {
        midi_reconnect_after_id_ = 0;
        ignoring_failures([&] { midi.reconnect_last_ports(); });
    });
    update_check_after_id_ = scheduler.after(1800, [this] {
        update_check_after_id_ = 0;
        ignoring_failures([&] { update.check_for_updates(false); });
    });
    output.schedule_monitor(250);
    triggers.schedule_tick(TRIGGER_TICK_ACTIVE_MS);
}

void App::load_startup_midi_profile() {
    midi.load_startup_midi_config([this] {
        ignoring_failures([&] { midi.ask_about_held_profile(); });
        ignoring_failures([&] { cues.load_session_cues(true, std::nullopt, [this] { start_up_files_in(); }); });
    });
}

void App::start_up_files_in() {
    ignoring_failures([&] { audio.check_configured_input(); });
    // What was asked to be saved meanwhile is written now, over the files just read.
    persistence.end_start_up();
}

void App::finish_file_work() {
    // Each start-up file still being read starts the next one's read once it is in.
    for (int round = 0; round < 4 && persistence.starting_up(); ++round) finish_file_work_once();
    finish_file_work_once();
}

void App::finish_file_work_once() {
    persistence.finish_file_work();
    cues.finish_file_work();
    playlist.finish_file_work();
    midi.finish_file_work();
    // A load finished above may have saved the main configuration in its turn.
    persistence.finish_file_work();
}

void App::close() {
    if (closed_) return;
    closed_ = true;
    ignoring_failures([&] { output.cancel_arm_restore(); });
    // A save still running ends, and names its failure, before anything closes.
    ignoring_failures([&] { finish_file_work(); });
    if (persistence.save_on_close.get()) {
        ignoring_failures([&] { persistence.save_main_config(true); });
        ignoring_failures([&] { cues.save_session_cues_if_changed(); });
    } else {
        ignoring_failures([&] { persistence.persist_save_on_close_preference(); });
    }
    // The saves at close are waited for: what fails is named before the console ends.
    ignoring_failures([&] { finish_file_work(); });
    ignoring_failures([&] { triggers.cancel_timers(); });
    ignoring_failures([&] { playlist.stop_preview_playlist(false); });
    ignoring_failures([&] { update.close(); });
    ignoring_failures([&] { audio.stop_audio_peak_monitor(); });
    ignoring_failures([&] { midi.close_input_port(); });
    ignoring_failures([&] { midi.close_output_port(); });
    ignoring_failures([&] { output.stop_output(); });
    ignoring_failures([&] { output.blackout_frames(); });
    ignoring_failures([&] { output.close_stream(); });
    for (TimerId id : {midi_reconnect_after_id_, update_check_after_id_}) {
        if (id) ignoring_failures([&] { scheduler.cancel(id); });
    }
    midi_reconnect_after_id_ = update_check_after_id_ = 0;
    ignoring_failures([&] { output.cancel_monitor(); });
    ignoring_failures([&] { profile.cancel_preview_refresh(); });
    ignoring_failures([&] { views_().destroy_windows(); });
}

}  // namespace orvane
