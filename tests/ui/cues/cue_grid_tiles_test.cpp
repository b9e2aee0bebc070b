// The Cue Player page's tiles at show size and from the keyboard: tiles made as their
// rows come into view, a library change that remakes only the changed tiles, Return on a
// focused tile, the Tab order and the mark of the cue fired last.
#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>

#include "console/app.h"
#include "ui/cues/cue_grid_page.h"
#include "ui/cues/cue_tile_button.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/safe_scroll_frame.h"

namespace orvane {
namespace {

class CueGridTilesTest : public testing::UiTest {
protected:
    CueGridTilesTest() {
        window.resize(1280, 720);
        window.show();
        window.notebook()->setCurrentWidget(window.cue_tab());
        settle();
    }
    ~CueGridTilesTest() override { window.hide(); }

    CueGridPage* page() { return window.findChild<CueGridPage*>(); }
    QPushButton* tile(const std::string& name) {
        const auto& made = page()->buttons();
        const auto it = made.find(name);
        return it == made.end() ? nullptr : it->second;
    }
    void add_cues(int count, int from = 1) {
        CueLibrary::ChangeBatch batch(app->cues);
        for (int i = from; i < from + count; ++i) app->cues.store_cue("Cue " + std::to_string(i), {{"color", "Red"}});
    }
    static void settle() {
        for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
    }
    QScrollBar* scroll_bar() { return page()->findChild<SafeScrollFrame*>()->canvas()->verticalScrollBar(); }

    MainWindow window{*app};
};

TEST_F(CueGridTilesTest, AtShowSizeOnlyTheRowsInViewHaveTiles) {
    add_cues(5000);
    settle();
    const std::size_t made = page()->buttons().size();
    EXPECT_GE(made, 50u);
    EXPECT_LT(made, 500u);
    EXPECT_NE(tile("Cue 1"), nullptr);
    EXPECT_EQ(tile("Cue 5000"), nullptr);

    // The whole library has room from the start: the scroll range does not grow as rows fill.
    const int range = scroll_bar()->maximum();
    EXPECT_GT(range, 5000 / 5 * 20);
    scroll_bar()->setValue(scroll_bar()->maximum());
    settle();
    ASSERT_NE(tile("Cue 5000"), nullptr);
    EXPECT_TRUE(tile("Cue 5000")->isVisible());
    EXPECT_LT(page()->buttons().size(), 1000u);
    EXPECT_EQ(scroll_bar()->maximum(), range);
    int row = -1, column = -1, rows = 0, columns = 0;
    page()->grid()->getItemPosition(page()->grid()->indexOf(tile("Cue 5000")), &row, &column, &rows, &columns);
    EXPECT_EQ(std::make_pair(row, column), std::make_pair(1000, 4));
}

TEST_F(CueGridTilesTest, ALibraryChangeRemakesOnlyTheTilesWhoseCueChanged) {
    struct Case {
        const char* name;
        int cues;  // thumbnails up to 72
    };
    for (const Case& c : {Case{"thumbnails", 20}, Case{"plain", 300}}) {
        app->cues.delete_cues(app->cues.cue_names());
        add_cues(c.cues);
        settle();
        QPointer<QPushButton> first = tile("Cue 1");
        QPointer<QPushButton> second = tile("Cue 2");
        ASSERT_TRUE(first && second) << c.name;

        app->cues.store_cue("Cue 2", {{"color", "Blue"}});
        settle();
        EXPECT_EQ(tile("Cue 1"), first.data()) << c.name;
        EXPECT_NE(tile("Cue 2"), second.data()) << c.name;
        EXPECT_EQ(tile("Cue 2")->property("tile_color").toString().toStdString(), "#246bff") << c.name;

        add_cues(1, c.cues + 1);
        settle();
        EXPECT_EQ(tile("Cue 1"), first.data()) << c.name;
        app->cues.delete_cues({"Cue 1"});
        settle();
        EXPECT_EQ(tile("Cue 1"), nullptr) << c.name;
        // Every tile moved up one place: each is made again where its cue now stands.
        int row = -1, column = -1, rows = 0, columns = 0;
        QWidget* cell = tile("Cue 2");
        if (cell->parentWidget()->property("tile_frame").toBool()) cell = cell->parentWidget();
        page()->grid()->getItemPosition(page()->grid()->indexOf(cell), &row, &column, &rows, &columns);
        EXPECT_EQ(column, 0) << c.name;
    }
}

TEST_F(CueGridTilesTest, ReturnFiresTheFocusedTileAndTabMovesToTheNext) {
    add_cues(3);
    settle();
    QPushButton* one = tile("Cue 1");
    one->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(one, Qt::Key_Return);
    EXPECT_EQ(app->cues.selected_cue_name.get(), "Cue 1");
    EXPECT_EQ(app->cue_grid.last_fired_cue.get(), "Cue 1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tile("Cue 2"));
    QTest::keyClick(tile("Cue 2"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(app->cue_grid.last_fired_cue.get(), "Cue 1");  // Return with a modifier is no fire
    QTest::keyClick(tile("Cue 2"), Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter
    EXPECT_EQ(app->cue_grid.last_fired_cue.get(), "Cue 2");
}

TEST_F(CueGridTilesTest, TheCueFiredLastIsMarkedFromEveryPath) {
    add_cues(3);
    settle();
    const auto fired = [this](const char* name) { return static_cast<CueTileButton*>(tile(name))->fired(); };
    app->cue_grid.fire_cue("Cue 1");
    EXPECT_TRUE(fired("Cue 1"));
    app->cue_grid.fire_cue("Cue 3", true);  // the playlist's way
    EXPECT_FALSE(fired("Cue 1"));
    EXPECT_TRUE(fired("Cue 3"));
    // A rebuild keeps the mark.
    page()->refresh();
    settle();
    EXPECT_TRUE(fired("Cue 3"));
    EXPECT_FALSE(fired("Cue 2"));
    // Painted: a bar of the text colour along the fired tile's left edge, none on the others.
    const auto left_edge = [this](const char* name) {
        const QImage image = tile(name)->grab().toImage();
        return image.pixelColor(2, image.height() / 2);
    };
    EXPECT_EQ(left_edge("Cue 3"), tile("Cue 3")->palette().color(QPalette::ButtonText));
    EXPECT_NE(left_edge("Cue 2"), tile("Cue 2")->palette().color(QPalette::ButtonText));
    if (const char* folder = std::getenv("ORVANE_SHOTS")) {
        tile("Cue 2")->setFocus(Qt::TabFocusReason);
        settle();
        page()->grab().save(QString(folder) + "/cue_tiles_fired_focused.png");
    }
}

}  // namespace
}  // namespace orvane
