// The running show where the operator looks: the Cue Player's position line and marked
// row while the playlist steps, the mode box that shows the mode the steps run in, and
// the faders that show what a playlist step (the fast recall) put on the wire.
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QTableView>
#include <array>

#include "console/app.h"
#include "core/channel_tables.h"
#include "ui/live/operator_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/mini_slider.h"

namespace orvane {
namespace {

// Stores three cues that differ in size, 40, 90 and 140, and a playlist that steps through them,
// then opens the Cue Player. Tests move time by hand through the scheduler, so the step on show is
// known exactly.
class RunningShowTest : public testing::UiTest {
protected:
    RunningShowTest() {
        // The cue is taken from the present state of the first fixture, so the size is set before
        // each cue is stored. All fixtures get the same size, which lets one slider value stand
        // for every page.
        for (const auto& [name, size] : {std::pair{"A", 40}, {"B", 90}, {"C", 140}}) {
            for (FixtureModel& each : app->fixtures) each.set("size", size, false);
            app->cues.store_cue(name, app->cues.cue_from_current_state(name, fixture(0)));
        }
        Json entries = Json::array();
        // Each entry has both a time and a beat count, so switching the mode mid-run has its own
        // figure to show: 1.0 s or 2.0 beats.
        for (const char* name : {"A", "B", "C"}) entries.push_back({{"cue", name}, {"ms", 1000}, {"beats", 2.0}});
        app->playlist.set_entries(entries);
        main.commands().run(Command::open_cue_player);
    }
    QWidget* player() { return main.popouts().find("cue_player"); }
    QLabel* position() { return player()->findChild<QLabel*>("playlist_position"); }
    QTableView* table() { return player()->findChild<QTableView*>(); }
    QComboBox* mode_box() {
        for (QComboBox* box : player()->findChildren<QComboBox*>()) {
            // The box is recognised by its "sound" choice, as the window may hold other combo
            // boxes.
            if (box->findText("sound") >= 0) return box;
        }
        return nullptr;
    }
    // Bold marks the running row.
    bool marked(int row) { return table()->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold(); }

    // Declared last, yet ready for the constructor: members are built before its body runs.
    MainWindow main{*app};
};

TEST_F(RunningShowTest, ThePositionLineAndTheMarkedRowFollowEveryStep) {
    ASSERT_TRUE(player() && position() && table());
    EXPECT_EQ(position()->text().toStdString(), "Stopped");
    app->playlist.start_preview_playlist();
    EXPECT_EQ(position()->text().toStdString(), "1 / 3 · ms · next in 1.0 s");
    EXPECT_TRUE(marked(0));
    // Exactly one entry's time passes, so the show moves one step on and the countdown starts
    // afresh at 1.0 s.
    scheduler.advance_ms(1000);
    EXPECT_EQ(position()->text().toStdString(), "2 / 3 · ms · next in 1.0 s");
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));

    app->tempo.set_global_bpm(120.0);
    // The mode changes without a restart: the position stays at 2 / 3 and only the unit and
    // countdown differ.
    mode_box()->setCurrentText("bpm");
    EXPECT_EQ(app->playlist.preview_playlist_mode.get(), PlaylistMode::bpm);
    EXPECT_EQ(position()->text().toStdString(), "2 / 3 · bpm · next in 2.0 beats");

    app->playlist.stop_preview_playlist();
    EXPECT_EQ(position()->text().toStdString(), "Stopped");
    EXPECT_FALSE(marked(1));
}

TEST_F(RunningShowTest, TheModeBoxShowsTheModeTheEngineRuns) {
    ASSERT_TRUE(mode_box());
    for (PlaylistMode mode : {PlaylistMode::sound, PlaylistMode::bpm, PlaylistMode::ms}) {
        app->playlist.preview_playlist_mode.set(mode);
        EXPECT_EQ(mode_box()->currentText().toStdString(), playlist_mode_text(mode));
    }
    // The loop ended on ms, so this is a real change. Choosing the text already shown would emit
    // no signal and prove nothing about the way from box to engine.
    mode_box()->setCurrentText("bpm");
    EXPECT_EQ(app->playlist.preview_playlist_mode.get(), PlaylistMode::bpm);
}

TEST_F(RunningShowTest, FadersShowWhatEachPlaylistStepSent) {
    const auto pages = main.findChildren<OperatorFixture*>();
    ASSERT_EQ(pages.size(), 4);
    app->output.toggle_arm();
    const ChannelEntry* size = find_channel(app->profile.current_map(), "size");
    ASSERT_NE(size, nullptr);
    app->playlist.start_preview_playlist();
    // Four rounds over three entries also cover the wrap: round 3 is back at the first cue, 3 % 3
    // = 0, with size 40.
    for (int step = 0; step < 4; ++step) {
        const DmxFrame frame = app->output.build_values();
        for (OperatorFixture* page : pages) {
            for (QWidget* control : page->controls_for("size")) {
                auto* slider = qobject_cast<MiniSlider*>(control);
                ASSERT_NE(slider, nullptr);
                // The wire carries the size inverted; every fixture's cue share is alike.
                const std::size_t slot = static_cast<std::size_t>(fixture(0).start() - 1 + size->offset);
                // A size of 40 travels as 215, and 255 - 215 = 40. The slot subtracts 1 because
                // start addresses count from 1 and the frame from 0.
                EXPECT_EQ(slider->value(), 255 - frame[slot]) << step;
                // Checked against the cue's own size as well: slider and wire could agree and both
                // still be on the wrong step.
                EXPECT_EQ(slider->value(), (std::array{40, 90, 140})[static_cast<std::size_t>(step % 3)]) << step;
            }
        }
        // Time moves at the end of the round, so round 0 sees what starting the playlist sent.
        scheduler.advance_ms(1000);
    }
}

}  // namespace
}  // namespace orvane
