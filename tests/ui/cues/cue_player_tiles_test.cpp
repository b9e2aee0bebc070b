// The Cue Player pop-out's tiles at show size: made as their rows come into view, a
// change of cues that remakes only the changed tiles, and Return on a focused tile.
#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "console/app.h"
#include "ui/cues/cue_player_window.h"
#include "ui/cues/cue_tile_button.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/safe_scroll_frame.h"

namespace orvane {
namespace {

// Drives the pop-out through the main window that opens it. A test calls open() once before it
// uses tile(), render() or grid_scroll(), since these look inside a window that must already
// exist.
class CuePlayerTilesTest : public testing::UiTest {
protected:
    QWidget* player() { return main.popouts().find("cue_player"); }
    void fill(int cues) {
        CueLibrary::ChangeBatch batch(app->cues);
        for (int i = 1; i <= cues; ++i) app->cues.store_cue("Cue " + std::to_string(i), {{"color", "Red"}});
    }
    void open(int cues) {
        fill(cues);
        main.commands().run(Command::open_cue_player);  // the command toggles the window
        player()->resize(1280, 720);
        settle();
    }
    // Finds a tile by its text and skips hidden buttons, so a replaced tile that is still waiting
    // for deletion is not returned once it is hidden. Gives null when the cue has no tile, which
    // the tests use to tell that its row was not made.
    QPushButton* tile(const QString& name) {
        for (auto* button : player()->findChildren<CueTileButton*>()) {
            if (button->text() == name && button->isVisibleTo(player())) return button;
        }
        return nullptr;
    }
    // The tests read the result as the number of tiles that exist.
    int render() { return render_cue_player_grid(player(), false); }
    // Deferred deletions are sent explicitly, because processEvents alone does not carry them out
    // here. Handling one event can post another, hence several passes.
    static void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }
    // Keeps the last scroll frame that has a tile somewhere below it; the search also goes through
    // nested widgets. Gives null while there are no tiles.
    QScrollBar* grid_scroll() {
        QScrollBar* deepest = nullptr;
        for (auto* frame : player()->findChildren<SafeScrollFrame*>()) {
            if (frame->findChild<CueTileButton*>()) deepest = frame->canvas()->verticalScrollBar();
        }
        return deepest;
    }

    MainWindow main{*app};
};

TEST_F(CuePlayerTilesTest, AtShowSizeOnlyTheRowsInViewHaveTiles) {
    open(5000);
    render();
    settle();
    const int made = render();
    EXPECT_GT(made, 20);
    // The limits are loose because the number of rows in view depends on tile height. What counts
    // is that it stays far below 5000.
    EXPECT_LT(made, 600);
    ASSERT_NE(tile("Cue 1"), nullptr);
    EXPECT_EQ(tile("Cue 5000"), nullptr);
    QScrollBar* bar = grid_scroll();
    ASSERT_NE(bar, nullptr);
    bar->setValue(bar->maximum());
    settle();
    EXPECT_NE(tile("Cue 5000"), nullptr);
    // Tiles made at the top may remain after the jump to the end, so this limit is twice the first
    // one.
    EXPECT_LT(render(), 1200);
}

// Only the rows in view are made at a rebuild, so a grid made taller makes the rows it
// now shows.
TEST_F(CuePlayerTilesTest, AGridMadeTallerMakesTheRowsItNowShows) {
    open(5000);
    render();
    settle();
    const int before = render();
    player()->resize(1280, 2000);
    settle();
    EXPECT_GT(render(), before);
}

TEST_F(CuePlayerTilesTest, AChangedCueRemakesOnlyItsTile) {
    // Opens the window empty and only once, since running the command again would close it. Each
    // round then clears and refills the library.
    open(0);
    for (int cues : {12, 300}) {
        SCOPED_TRACE(cues);
        app->cues.delete_cues(app->cues.cue_names());
        fill(cues);
        render();
        settle();
        // QPointer turns null if a tile is destroyed, so the comparisons below never use a
        // dangling address.
        QPointer<QPushButton> first = tile("Cue 1"), second = tile("Cue 2");
        ASSERT_TRUE(first && second);
        app->cues.store_cue("Cue 2", {{"color", "Blue"}});
        render();
        settle();
        EXPECT_EQ(tile("Cue 1"), first.data());
        // Checked before the comparison, because a missing tile would also differ from the old one
        // and let the test pass.
        ASSERT_NE(tile("Cue 2"), nullptr);
        EXPECT_NE(tile("Cue 2"), second.data());
        EXPECT_EQ(tile("Cue 2")->property("tile").toString(), "246bff");
    }
}

TEST_F(CuePlayerTilesTest, ReturnFiresTheFocusedTileAndTheLastFiredIsMarked) {
    open(3);
    render();
    settle();
    auto* two = static_cast<CueTileButton*>(tile("Cue 2"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(two, Qt::Key_Return);
    EXPECT_EQ(app->cue_grid.last_fired_cue.get(), "Cue 2");
    EXPECT_TRUE(two->fired());
    // Fires without a key press on any tile; the mark still has to move from Cue 2 to Cue 3.
    app->cue_grid.fire_cue("Cue 3", true);
    EXPECT_FALSE(two->fired());
    EXPECT_TRUE(static_cast<CueTileButton*>(tile("Cue 3"))->fired());
}

TEST_F(CuePlayerTilesTest, TheAvailableListKeepsWhatIsChosenAndChoosingSelectsTheCue) {
    open(20000);
    auto* list = player()->findChild<QListView*>("available_cues");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 20000);
    // Rows count from 0 and cue names from 1, so row 19998 is Cue 19999.
    list->selectionModel()->select(list->model()->index(19998, 0), QItemSelectionModel::Select);
    EXPECT_EQ(app->cues.selected_cue_name.get(), "Cue 19999");
    app->cues.store_cue("Cue 20001", {{"color", "Red"}});
    render();
    EXPECT_EQ(list->model()->rowCount(), 20001);
    const auto chosen = list->selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    // The new cue goes in at the end, so the chosen one keeps its row, and the selection must
    // outlast the change of the list.
    EXPECT_EQ(chosen.front().row(), 19998);
}

}  // namespace
}  // namespace orvane
