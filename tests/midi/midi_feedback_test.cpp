/*
 * Checks what goes back to the controller: knob positions after a target changes, LED colours, the
 * alternate-mode message and full refreshes. Some tests read sent(), which empties the record on
 * each call, while others count log->messages directly because they need the running total.
 * Setting log->refuse to a number makes that many following sends fail, which drives the error and
 * fallback paths.
 */
#include <gtest/gtest.h>

#include <set>

#include "midi/midi_out_rig.h"
#include "midi/midi_outbox.h"

namespace orvane {
namespace {

using testing::Bytes;
using testing::MidiOutTest;

// Spaces around a mapped target are ignored, so both controllers answer, but a note mapped to the
// same target gets no position. Positions go out on the 7-bit scale: 128 becomes 64.
TEST_F(MidiOutTest, KnobsOnATargetShowItsLastValueOncePerEvent) {
    map("control_change:0:7", "grand:master");
    map("control_change:3:9", " grand:master ");
    map("note_on:0:7", "grand:master");
    map("control_change:0:1", "fixture:0:x_pos");
    app->output.set_grand(255);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0xB0, 0x07, 0x7F}, {0xB3, 0x09, 0x7F}}));
    app->output.set_grand(128);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0xB0, 0x07, 0x40}, {0xB3, 0x09, 0x40}}));
    // Twenty-one changes leave a single message carrying the last one: 200 * 127 / 255 = 99.6,
    // sent as 100.
    for (int v = 0; v <= 200; v += 10) fixture(0).set("x_pos", v);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0xB0, 0x01, 100}}));
    app->audio.master_audio_gain.set(2.0);  // never sent back
    EXPECT_TRUE(sent().empty());
}

// The message is tried first with 7F in its third byte and, if the port refuses that, once more
// with 00. One refusal therefore still ends as success; two end in the failure status.
TEST_F(MidiOutTest, AlternateModeMessageFallsBackToDeviceZero) {
    const Bytes on = {0xF0, 0x47, 0x7F, 0x29, 0x60, 0x00, 0x04, 0x42, 0x08, 0x02, 0x01, 0xF7};
    Bytes off = on;
    off[10] = 0x00;
    Bytes fallback = on;
    fallback[2] = 0x00;
    struct Case {
        bool enable;
        int refuse;
        std::vector<Bytes> want;
        const char* status;
    };
    for (const Case& c :
         {Case{true, 0, {on}, "APC40 alternate mode enabled."}, Case{false, 0, {off}, "APC40 alternate mode disabled."},
          Case{true, 1, {fallback}, "APC40 alternate mode enabled."},
          Case{true, 2, {}, "APC40 alternate mode message failed on this MIDI output."}}) {
        sent();
        log->refuse = c.refuse;
        midi().set_apc40_alternate_mode(c.enable, true);
        EXPECT_EQ(sent(), c.want) << c.status;
        EXPECT_EQ(app->status.get(), c.status);
        // The setting follows the request even when both sends were refused.
        EXPECT_EQ(midi().apc40_alternate_mode.get(), c.enable);
    }
}

TEST_F(MidiOutTest, WithoutAnOutputOnlyTheExplicitSendsSaySo) {
    midi().midi_out_port.reset();
    midi().send_all_midi_colors();
    EXPECT_EQ(app->status.get(), "Connect MIDI OUT first to send LED colors.");
    midi().send_all_midi_control_positions();
    EXPECT_EQ(app->status.get(), "Connect MIDI OUT first to send knob positions.");
    midi().set_apc40_alternate_mode(false, true);
    EXPECT_EQ(app->status.get(), "Connect MIDI OUT first to apply APC40 alternate mode.");
    // A marker text, so that a quiet refresh writing its own status could be told apart.
    app->status.set("unchanged");
    midi().send_all_midi_colors(true);
    midi().apply_midi_target("cue:A", 255, "note_on:0:1", 127);
    EXPECT_NE(app->status.get(), "unchanged");  // the missing cue recall, nothing about the port
    EXPECT_TRUE(log->messages.empty());
}

// A lit latch and a held trigger both show the active colour 21, and an idle button shows the
// inactive 3. A pitch wheel has no note number to light, a malformed record is skipped, and an
// action has no position to send, which leaves three colours and one knob.
TEST_F(MidiOutTest, FullRefreshSendsStatesAndPositionsAndReportsSendErrors) {
    button("note_on:0:1", 21, 3, "Latched Toggle");
    midi().midi_button_settings["note_on:0:1"]["state"] = true;
    button("note_on:0:2", 21, 3, "On/Off Trigger");
    midi().midi_button_input_states["note_on:0:2"] = true;
    button("control_change:0:3", 21, 3, "Off");
    button("pitchwheel:0", 21, 3, "Off");
    midi().midi_button_settings["note_on:0:4"] = "not a record";
    map("control_change:1:10", "fixture:1:y_pos");
    map("control_change:1:11", "action:panic");
    midi().send_all_midi_colors();
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 1, 21}, {0x90, 2, 21}, {0x90, 3, 3}, {0xB1, 10, 63}}));
    EXPECT_EQ(app->status.get(), "Sent MIDI LED colors for 3 mapped controls and refreshed knob positions.");
    midi().send_all_midi_control_positions();
    EXPECT_EQ(app->status.get(), "Sent MIDI knob positions for 1 mapped controls.");
    log->refuse = 1;
    midi().apc_send_note(5, 5);
    EXPECT_EQ(app->status.get(), "APC LED send error: port refused");
    log->refuse = 1;
    midi().apc_send_cc(5, 5);
    EXPECT_EQ(app->status.get(), "APC CC send error: port refused");
}

TEST_F(MidiOutTest, RefreshesArePacedSoNothingIsDroppedAndTimersDoNotStack) {
    // 300 knobs and 100 buttons: far more than one slice carries.
    for (int i = 0; i < 300; ++i) {
        // Spreads the 300 knobs over three channels with 100 controls each, so no two share a key
        // and every one needs its own message.
        map("control_change:" + std::to_string(i / 100) + ":" + std::to_string(i % 100), "fixture:0:x_pos");
    }
    for (int i = 0; i < 100; ++i) button("note_on:0:" + std::to_string(i), 21, 0, "Off");
    midi().refresh_controller_after_connect();
    const std::size_t timers = scheduler.pending_timers();
    // The first call has used up its slice, alternate-mode message included. The two repeats may
    // add only that one message each and must reuse the timers already waiting.
    midi().refresh_controller_after_connect();
    midi().refresh_controller_after_connect();
    EXPECT_EQ(scheduler.pending_timers(), timers);
    // The alternate-mode message goes out at once each time (its answer decides the fallback).
    EXPECT_EQ(log->messages.size(), static_cast<std::size_t>(MidiOutbox::PER_SLICE + 2));

    std::size_t previous = log->messages.size();
    // Each turn lets exactly one slice of time pass, so the growth of the log is what a single
    // slice sent.
    while (midi().midi_outbox.queued() > 0) {
        scheduler.advance_ms(MidiOutbox::SLICE_MS);
        EXPECT_LE(log->messages.size() - previous, static_cast<std::size_t>(MidiOutbox::PER_SLICE));
        previous = log->messages.size();
    }
    // Every LED and knob got its message; a control still queued kept only its last value.
    std::set<std::pair<int, int>> seen;
    // Status byte and first data byte identify a control, so repeated messages for the same LED or
    // knob collapse into one entry.
    for (const Bytes& m : log->messages) seen.insert({m[0], m[1]});
    EXPECT_EQ(seen.size(), 1u + 400u);  // the alternate-mode message, then 100 LEDs and 300 knobs
    scheduler.advance_ms(1000);
    EXPECT_EQ(scheduler.pending_timers(), 0u);

    // Closing the port mid-refresh leaves nothing behind.
    midi().refresh_controller_after_connect();
    // Closing must cancel the timers as well as empty the queue, or a later slice would run with
    // no port to send to.
    midi().close_output_port();
    EXPECT_EQ(scheduler.pending_timers(), 0u);
    EXPECT_EQ(midi().midi_outbox.queued(), 0u);
}

// Colours are limited to 127, so 200 is stored as 127, and the short mode name is replaced by its
// full form both on screen and in the record. The new record starts with its state off, so the LED
// is sent the released colour.
TEST_F(MidiOutTest, SavingTheLastButtonStoresItsRecord) {
    midi().save_current_apc_button_settings();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No MIDI button selected yet.");
    midi().midi_last_button_key.set("note_on:0:9");
    midi().midi_last_button_target.set("cue:A");
    midi().midi_pressed_color.set(45);
    midi().midi_released_color.set(200);
    midi().midi_button_mode.set("latched");
    midi().save_current_apc_button_settings(true);
    EXPECT_EQ(midi().midi_button_mode.get(), "Latched Toggle");
    EXPECT_EQ(midi().midi_button_settings["note_on:0:9"], (Json{{"target", "cue:A"},
                                                                {"active", 45},
                                                                {"inactive", 127},
                                                                {"pressed", 45},
                                                                {"released", 127},
                                                                {"toggle", true},
                                                                {"toggle_mode", "Latched Toggle"},
                                                                {"state", false}}));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 9, 127}}));
    EXPECT_EQ(app->status.get(), "Saved APC LED active/inactive settings for note_on:0:9");
}

}  // namespace
}  // namespace orvane
