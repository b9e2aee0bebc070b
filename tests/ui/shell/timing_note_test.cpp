// The status strip's timing note follows the frame stream's grant and gives the reason.
#include "ui/shell/timing_note.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/realtime.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

TEST(TimingNote, SaysHowTheFrameStreamKeepsTimeAndWhy) {
    testing::qt_app();
    {
        QWidget parent;
        realtime::note_frame_stream({realtime::Source::ordinary, 0, "RealtimeKit refused: not permitted"});
        QLabel* note = make_timing_note(&parent);
        EXPECT_EQ(note->text().toStdString(), "timing: ordinary priority: frames may be late under load");
        EXPECT_EQ(note->toolTip().toStdString(), "RealtimeKit refused: not permitted");
        // A later grant (the stream started again) shows within the note's next look.
        realtime::note_frame_stream({realtime::Source::rtkit, 20, "RealtimeKit granted priority 20"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return note->text() == "timing: real-time (rtkit)"; }, 3000));
    }
}

}  // namespace
}  // namespace orvane
