/*
 * Checks the wording of the diagnostics rows. Uptime and error clipping are tested as plain
 * functions, then the rows are read from a Diagnostics built on an App under virtual time. Each
 * lookup asks for the rows again, so it sees the state of that moment. A send's age depends on
 * observe_sends() being called after the send.
 */
#include "console/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "core/realtime.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

TEST(Diagnostics, UptimeIsHoursMinutesSeconds) {
    struct Case {
        double seconds;
        const char* want;
    };
    // Fractions are cut, so 59.9 stays at 59. 3661 is 3600 + 60 + 1, hours run on past 24, and a
    // negative time counts as zero.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59.9, "00:00:59"}, Case{3661, "01:01:01"},
                          Case{100 * 3600, "100:00:00"}, Case{-5, "00:00:00"}}) {
        EXPECT_EQ(uptime_text(c.seconds), c.want) << c.seconds;
    }
}

TEST(Diagnostics, ALongErrorIsCutOnCharacters) {
    const std::string ascii120(120, 'e');
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";  // é, two bytes each
    struct Case {
        std::string in;
        std::string want;
    };
    // Ninety characters pass unchanged; longer text keeps 87 and gets three dots, ninety again.
    // The accented text has 100 characters in 200 bytes, so the cut falls at byte 174. Cutting at
    // byte 87 would split a character in two.
    for (const Case& c :
         {Case{"", "None"}, Case{std::string(90, 'x'), std::string(90, 'x')},
          Case{ascii120, std::string(87, 'e') + "..."}, Case{accented, accented.substr(0, 87 * 2) + "..."}}) {
        EXPECT_EQ(error_text_for_row(c.in), c.want) << c.in.size();
    }
}

class DiagnosticsRowsTest : public testing::AppTest {};

TEST_F(DiagnosticsRowsTest, LastSendAgeRunsOnTheMonotonicClock) {
    Diagnostics diagnostics(*app, default_diagnostics_sources(*app));
    const auto row = [&](const std::string& label) {
        for (const auto& [name, value] : diagnostics.rows()) {
            if (name == label) return value;
        }
        // An unknown label gives a text no check expects, so the failure message shows what went
        // wrong.
        return std::string("(missing)");
    };
    EXPECT_EQ(row("Last Send"), "Never");
    scheduler.advance_ms(40);
    // A real send, stamped by the stream on the wall clock.
    app->output.send_once(true);
    // Runs the work that is due without moving time, so the send still counts as made at 40 ms.
    scheduler.advance_ms(0);
    ASSERT_EQ(app->output.packet_count(), 1);
    scheduler.advance_ms(15);
    // Observed 15 ms after the send. With the next 100 ms the age is 115, so it runs from the send
    // and not from this call.
    diagnostics.observe_sends();
    scheduler.advance_ms(100);
    EXPECT_EQ(row("Last Send").substr(0, 12), "115 ms ago |");
    // Just 155 ms have passed, less than one whole second.
    EXPECT_EQ(row("Uptime"), "00:00:00");
    EXPECT_EQ(row("Audio Input"), "Closed");
    EXPECT_EQ(diagnostics.rows().size(), 24u);
    EXPECT_EQ(row("Freeze Watchdog"), "Watching, limit 2.0 s");
}

TEST_F(DiagnosticsRowsTest, TimingSaysHowTheFrameStreamAndTheMidiInputKeepTime) {
    Diagnostics diagnostics(*app, default_diagnostics_sources(*app));
    const auto row = [&](const std::string& label) {
        for (const auto& [name, value] : diagnostics.rows()) {
            if (name == label) return value;
        }
        return std::string("(missing)");
    };
    // Noted after the Diagnostics was built, so the rows must pick up the current note when they
    // are asked for.
    realtime::note_frame_stream({realtime::Source::rtkit, 20, "RealtimeKit granted priority 20"});
    realtime::note_midi_input({realtime::Source::ordinary, 0, "RealtimeKit refused: not permitted"});
    EXPECT_EQ(row("Timing"), "timing: real-time (rtkit) | RealtimeKit granted priority 20");
    EXPECT_EQ(row("MIDI Input Timing"),
              "ordinary priority: frames may be late under load | RealtimeKit refused: not permitted");
    // A later note replaces the earlier one for the same row.
    realtime::note_frame_stream({realtime::Source::direct, 20, "SCHED_FIFO 20 granted at start"});
    EXPECT_EQ(row("Timing"), "timing: real-time (direct) | SCHED_FIFO 20 granted at start");
}

}  // namespace
}  // namespace orvane
