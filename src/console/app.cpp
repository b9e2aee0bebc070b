#include "console/app.h"

#include <exception>

#include "console/main_config.h"
#include "core/guarded.h"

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
      persistence(dlg, status, views_, *this),
      tempo(sched, status),
      triggers(sched),
      audio(sched, status),
      looks(fixtures, output, sound, triggers.effect_peak_to_speed, status),
      midi(fixtures, profile, output, persistence, dialogs, views_, status) {
    wire();
    for (FixtureModel& fixture : fixtures) fixture.rebuild_vars(profile.current_map());
}

void App::wire() {
    for (FixtureModel& fixture : fixtures) {
        fixture.channel_changed.connect([this](const ChannelChange& change) { on_channel_change(change); });
    }
    profile.mode_loaded.connect([this] { output.disarm_for_new_profile(); });
    profile.output_changed.connect([this] { output.send_live(); });
    output.grand_feedback.connect([this](int value) { midi.send_midi_feedback_for_target("grand:master", value); });
    audio.calibrated_threshold.connect(
        [this](double threshold) { playlist.preview_playlist_peak_threshold.set(threshold); });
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

Json App::main_config_payload() {
    return orvane::main_config_payload(*this);
}

std::string App::apply_main_config(const Json& data) {
    return orvane::apply_main_config(*this, data);
}

App::~App() {
    for (TimerId id : {midi_reconnect_after_id_, update_check_after_id_}) {
        if (id) scheduler.cancel(id);
    }
    triggers.cancel_tick();
}

void App::start() {
    ignoring_failures([&] { profile.load_mode("16CH"); });
    ignoring_failures([&] { persistence.load_startup_main_config(); });
    ignoring_failures([&] { midi.load_midi_config(true, false, std::nullopt, false); });
    ignoring_failures([&] { cues.load_session_cues(true); });
    midi_reconnect_after_id_ = scheduler.after(600, [this] {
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
    midi_reconnect_after_id_ = update_check_after_id_ = 0;
    ignoring_failures([&] { output.cancel_monitor(); });
    ignoring_failures([&] { profile.cancel_preview_refresh(); });
    ignoring_failures([&] { views_().destroy_windows(); });
}

}  // namespace orvane
