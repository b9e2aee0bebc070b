/*
 * Checks the cue grid page in a real main window by changing the cue library and reading the tiles
 * that result. Layout tests look up a tile's cell in the grid, colour tests read both its
 * properties and its painted pixels, and click tests follow a press through to the fixture, the
 * status text and the frames a local receiver gets. The helpers fetch the page and its buttons
 * anew at each call, because a rebuild can replace a button.
 */
#include "ui/cues/cue_grid_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class CueGridPageTest : public testing::UiTest {
protected:
    CueGridPageTest() {
        window.show();
        window.notebook()->setCurrentWidget(window.cue_tab());
    }
    ~CueGridPageTest() override { window.hide(); }

    CueGridPage* page() { return window.findChild<CueGridPage*>(); }
    // at() throws for a name without a button, so a missing tile fails the test here instead of
    // giving a null pointer.
    QPushButton* tile(const std::string& name) { return page()->buttons().at(name); }

    void add_cues(int count) {
        // The batch lives until the function returns, so it spans all the stores of the loop.
        CueLibrary::ChangeBatch batch(app->cues);
        for (int i = 0; i < count; ++i) app->cues.store_cue("Cue " + std::to_string(i + 1), {{"color", "Red"}});
    }
    int thumbnails() { return static_cast<int>(page()->grid_frame()->findChildren<PatternPreview*>().size()); }
    // Gives a tile's row and column. The grid holds either the button itself or a frame around it
    // that carries the tile_frame property, so the cell to look up is chosen first. A parent
    // without that property gives false, which selects the button.
    std::pair<int, int> place_of(QWidget* tile_button) {
        int row = -1, column = -1, rows = 0, columns = 0;
        QWidget* parent = tile_button->parentWidget();
        QWidget* cell = parent->property("tile_frame").toBool() ? parent : tile_button;
        page()->grid()->getItemPosition(page()->grid()->indexOf(cell), &row, &column, &rows, &columns);
        return {row, column};
    }

    MainWindow window{*app};
};

TEST_F(CueGridPageTest, ThumbnailsUpToSeventyTwoCuesAndANoticeAboveThat) {
    EXPECT_EQ(page()->notice()->text().toStdString(),
              "No cues saved yet. Use Add Current To Cues from this page or the Live Control page.");
    add_cues(72);
    EXPECT_EQ(thumbnails(), 72);
    EXPECT_EQ(page()->notice(), nullptr);
    // There are five tiles to a row. Cue 6 has index 5, which is row 1, column 0; Cue 72 has index
    // 71, and 71 = 14 * 5 + 1 gives row 14, column 1.
    EXPECT_EQ(place_of(tile("Cue 6")), std::make_pair(1, 0));
    EXPECT_EQ(place_of(tile("Cue 72")), std::make_pair(14, 1));

    // Stores Cue 1 to Cue 72 again under the same names and adds Cue 73, so the library holds 73
    // cues, not 145.
    add_cues(73);
    EXPECT_EQ(thumbnails(), 0);
    ASSERT_NE(page()->notice(), nullptr);
    EXPECT_EQ(page()->notice()->text().toStdString(),
              "73 cues loaded. Tile thumbnails are hidden for smoother control.");
    int row = -1, column = -1, rows = 0, columns = 0;
    page()->grid()->getItemPosition(page()->grid()->indexOf(page()->notice()), &row, &column, &rows, &columns);
    // The notice takes row 0 across all five columns, which moves each tile down one row: Cue 6 is
    // now in row 2 instead of row 1.
    EXPECT_EQ(std::make_tuple(row, column, columns), std::make_tuple(0, 0, 5));
    EXPECT_EQ(place_of(tile("Cue 1")), std::make_pair(1, 0));
    EXPECT_EQ(place_of(tile("Cue 6")), std::make_pair(2, 0));
}

TEST_F(CueGridPageTest, TilesTakeTheCueColourWithReadableText) {
    struct Case {
        Json color;
        const char* tile;
        const char* text;
    };
    // The order matters: the index in this list becomes the cue's name, C0 to C3, and C0 is looked
    // up again below. The cases cover a number, a light colour, an entry that is no plain colour
    // and a darker colour.
    const std::vector<Case> cases = {{12, "#777777", "#ffffff"},
                                     {"Yellow", "#ffe34d", "#000000"},
                                     {"Pattern Initial Color", "#cccccc", "#000000"},
                                     {"Red", "#ff2b2b", "#ffffff"}};
    {
        CueLibrary::ChangeBatch batch(app->cues);
        for (std::size_t i = 0; i < cases.size(); ++i)
            app->cues.store_cue("C" + std::to_string(i), {{"color", cases[i].color}});
    }
    // The new tiles show, and are laid out, once the rebuild's event is over.
    for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QPushButton* button = tile("C" + std::to_string(i));
        EXPECT_EQ(button->property("tile_color").toString().toStdString(), cases[i].tile) << i;
        EXPECT_EQ(button->property("text_color").toString().toStdString(), cases[i].text) << i;
        // What is painted: the background at the inner edge, and the text colour.
        const QImage image = button->grab().toImage();
        // Reads the pixel as well as the property, since a property can be right while a style
        // paints something else. name() gives lower-case #rrggbb, the form used in the table.
        EXPECT_EQ(image.pixelColor(5, 5).name().toStdString(), cases[i].tile) << i;
        EXPECT_EQ(button->palette().color(QPalette::ButtonText).name().toStdString(), cases[i].text) << i;
    }
    // The numeric colour 12 is blue on the thumbnail.
    const auto* preview = tile("C0")->parentWidget()->findChild<PatternPreview*>();
    // It is enough that one item uses the blue, as fill or as outline. The tile of the same cue is
    // grey, so the thumbnail and the tile treat the number differently.
    bool blue = false;
    for (const PreviewItem& item : preview->items()) blue = blue || item.fill == "#246bff" || item.outline == "#246bff";
    EXPECT_TRUE(blue);
}

TEST_F(CueGridPageTest, AClickFiresTheCueAndSendsOneFrameWhenLive) {
    testing::ArtNetReceiver receiver;
    app->output.sender.port = receiver.port();
    app->cues.store_cue("Form", {{"name", "Form"}, {"size", 42}});
    // Starts from a size other than the cue's, so that 42 below can only come from firing the cue.
    fixture(0).set("size", 200, false);
    app->output.start_output();
    app->output.toggle_arm();
    scheduler.advance_ms(300);
    // Takes out what was sent while output started and was armed, so that the count below starts
    // from the click.
    receiver.receive();

    QTest::mouseClick(tile("Form"), Qt::LeftButton);
    EXPECT_EQ(fixture(0).get("size"), 42);
    EXPECT_EQ(app->cues.selected_cue_name.get(), "Form");
    EXPECT_EQ(app->status.get(), "Fired cue: Form");
    EXPECT_EQ(receiver.receive(1).size(), 1u);
    // The second read has to come back empty: together with the one frame above, this shows that a
    // click sends no second frame.
    EXPECT_TRUE(receiver.receive(0, 50).empty());
    app->output.stop_output();
}

TEST_F(CueGridPageTest, RightClickArmsLearningForTheCue) {
    add_cues(1);
    QTest::mouseClick(tile("Cue 1"), Qt::RightButton);
    EXPECT_EQ(app->midi.midi_learn_target, "cue:Cue 1");
    // The word is doubled because the label puts "Cue " before a name that itself begins with
    // "Cue".
    EXPECT_EQ(app->midi.midi_learn_label, "Cue Cue 1");
    EXPECT_EQ(app->cues.selected_cue_name.get(), "");  // learning does not fire
}

TEST_F(CueGridPageTest, SelectionRestylesTwoTilesAndDeletingTheSelectedCueClearsIt) {
    add_cues(3);
    app->cues.select_cue("Cue 1");
    app->cues.select_cue("Cue 2");
    // Both tiles are checked, because choosing Cue 2 must also take the mark off Cue 1.
    EXPECT_FALSE(tile("Cue 1")->property("chosen").toBool());
    EXPECT_TRUE(tile("Cue 2")->property("chosen").toBool());
    EXPECT_EQ(page()->selected_cue_combo()->currentText(), "Cue 2");

    app->cues.delete_cues({"Cue 2"});
    EXPECT_EQ(app->cues.selected_cue_name.get(), "");
    EXPECT_EQ(page()->selected_cue_combo()->currentText(), "");
    // Three cues less the deleted one leave two entries, so the empty current text is not an entry
    // of its own.
    EXPECT_EQ(page()->selected_cue_combo()->count(), 2);
}

TEST_F(CueGridPageTest, ARebuildInsideATilesClickLeavesTheButtonUntilTheClickIsOver) {
    add_cues(2);
    QPointer<QPushButton> button = tile("Cue 1");
    // Rebuilds the page from within the button's own click. Deleting the button at once would
    // destroy it while its mouse event is still being handled.
    QObject::connect(button, &QPushButton::clicked, page(), [this] { page()->refresh(); });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button.isNull());
    // The page already has a new button under this name while the old one is still alive.
    EXPECT_NE(page()->buttons().at("Cue 1"), button.data());
    // Deferred deletions wait for the event loop, so they are sent by hand here. QPointer turns
    // null once the old button is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
}

TEST_F(CueGridPageTest, AddCurrentToCuesRunsFromTheBar) {
    // The answer is queued before the command runs, because the command asks for the cue's name
    // through the dialogs.
    dialogs.answers = {"Look"};
    window.commands().run(Command::add_current_to_cues);
    EXPECT_EQ(app->cues.cue_names(), std::vector<std::string>{"Look"});
    EXPECT_EQ(page()->buttons().size(), 1u);
}

}  // namespace
}  // namespace orvane
