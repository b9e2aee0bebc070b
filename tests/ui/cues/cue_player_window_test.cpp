/*
 * Drives the Cue Player pop-out through a real main window and checks what the operator would see
 * against what the app's cue library and playlist hold. Its window tests fill the library first,
 * open the pop-out with its command, act on buttons, spin boxes or the library itself, then read
 * the table through its model and the tiles through their properties and painted pixels. The
 * pop-out has to be opened before the lookup helpers are used, because they search inside it.
 * Tiles are replaced on a rebuild, so tests that look at them flush deferred deletes first. The
 * layout arithmetic is checked apart, without a window.
 */
#include "ui/cues/cue_player_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <cstdlib>
#include <functional>
#include <map>

#include "ui/cues/cue_player_layout.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

using testing::UiTest;

// Columns are the width divided by the cell width, held between 2 and 8. At 1500 and zoom 1.0 that
// is 1500 / 180 = 8; at 720 it is 4. At 900 and zoom 3.0 a cell is 540 wide and one would fit, yet
// two columns are expected. At zoom 0.5 the cell stops at 120, not 90, while the wrap does halve
// from 130 to 65.
TEST(CuePlayerLayoutTest, ColumnsWrapAndFontFollowWidthAndZoom) {
    struct Case {
        int width;
        double zx, zy;
        int columns, cell, wrap, font;
    } cases[] = {
        {1500, 1.0, 1.0, 8, 180, 130, 9}, {720, 1.0, 1.0, 4, 180, 150, 10},
        {900, 3.0, 3.0, 2, 540, 450, 16}, {100, 1.0, 1.0, 2, 180, 150, 10},  // narrower than 420 reads as 420
        {5000, 0.5, 0.5, 8, 120, 65, 8},                                     // at most 8 columns; the font floor
        {1500, NAN, 1.0, 8, 180, 130, 9},                                    // no number is zoom 1.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const CuePlayerLayout layout = cue_player_layout(c.width, c.zx, c.zy);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.cell_width, c.cell);
        EXPECT_EQ(layout.wrap, c.wrap);
        EXPECT_EQ(layout.font_size, c.font);
    }
}

// Holds a whole main window over the app of the base fixture. The helpers look their widget up
// anew on each call, so a table or tile replaced between two steps is found in its present form
// and no stale pointer is kept here.
class CuePlayerWindow : public UiTest {
protected:
    // As a member of the derived class it is built after the base has made app and destroyed
    // before the base goes, so the window does not outlive the app it shows.
    MainWindow main{*app};
    QWidget* window() { return main.popouts().find("cue_player"); }
    template <class T>
    T* child(const QString& name_or_text = {}) {
        // With no text the first widget of the type wins. A text is compared for button types
        // alone; for any other type the comparison is compiled out and a non-empty text gives
        // null.
        for (T* w : window()->findChildren<T*>()) {
            if (name_or_text.isEmpty()) return w;
            if constexpr (std::is_base_of_v<QAbstractButton, T>) {
                if (w->text() == name_or_text) return w;
            }
        }
        return nullptr;
    }
    // Cue tiles are push buttons carrying the cue's name, so the same lookup serves both: "Add
    // All" finds a control and "A" finds a tile. The text must match exactly, and a cue named like
    // a control would be ambiguous.
    QPushButton* button(const char* text) { return child<QPushButton>(text); }
    QTableView* table() { return child<QTableView>(); }
    int row_count() { return table()->model()->rowCount(); }
    // Reads the model rather than the view, so a row scrolled out of sight answers too.
    QString cell(int row, int column) { return table()->model()->index(row, column).data().toString(); }
    // Does nothing unless ORVANE_SHOTS is set. The folder has to exist already, since saving an
    // image does not create it.
    void shoot(const char* name) {
        if (const char* folder = std::getenv("ORVANE_SHOTS")) window()->grab().save(QString(folder) + "/" + name);
    }
};

TEST_F(CuePlayerWindow, AddAllAppendsRowsWithTheDefaultsAndSelectsTheLast) {
    for (const char* name : {"A", "B", "C"}) app->cues.store_cue(name, {{"color", "Red"}});
    main.commands().run(Command::open_cue_player);
    ASSERT_TRUE(window());
    button("Add All")->click();
    ASSERT_EQ(row_count(), 3);
    // Column 1 is the step's time in milliseconds; store_cue gave none, so both values come from
    // the defaults for new rows.
    EXPECT_EQ(cell(2, 1), "1500");
    EXPECT_EQ(cell(2, 2), "1.00");
    const auto selected = table()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 2);
    // No save button was clicked: the three rows must have reached the app's playlist from the
    // click on "Add All" alone.
    EXPECT_EQ(app->playlist.preview_playlist_entries.size(), 3u) << "every edit commits";
}

TEST_F(CuePlayerWindow, ABlockMovesWithItsSelection) {
    for (const char* name : {"A", "B", "C", "D"}) app->cues.store_cue(name, {{"color", "Blue"}});
    main.commands().run(Command::open_cue_player);
    button("Add All")->click();
    // "Add All" leaves the last row selected, so the selection is emptied to make the block
    // exactly what the loop picks.
    table()->clearSelection();
    // Select without a clear flag adds row 3 to row 2 instead of replacing it. Rows widens the
    // index to the full row, which selectedRows() needs to report it.
    for (int row : {2, 3})
        table()->selectionModel()->select(table()->model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A B C D with C and D selected becomes A C D B: the block keeps its inner order and B drops
    // below both. The selection has to travel along to rows 1 and 2, because the removal further
    // down acts on it.
    button("Move Up")->click();
    EXPECT_EQ(cell(1, 0), "C");
    EXPECT_EQ(cell(2, 0), "D");
    EXPECT_EQ(cell(3, 0), "B");
    std::set<int> rows;
    for (const QModelIndex& index : table()->selectionModel()->selectedRows()) rows.insert(index.row());
    EXPECT_EQ(rows, (std::set<int>{1, 2}));
    dialogs.answers = {"no"};  // rows go only with a yes
    // The refused removal must leave the selection as it was too, since the next click removes the
    // same two rows without selecting again.
    button("Remove")->click();
    EXPECT_EQ(row_count(), 4);
    EXPECT_EQ(dialogs.shown.back().text, "Remove 2 rows from the playlist?");
    dialogs.answers = {"yes"};
    button("Remove")->click();
    EXPECT_EQ(row_count(), 2);
    EXPECT_EQ(cell(0, 0), "A");
    EXPECT_EQ(cell(1, 0), "B");
}

TEST_F(CuePlayerWindow, ARenameElsewhereReachesTheWorkingList) {
    app->cues.store_cue("Old", {{"color", "Red"}});
    main.commands().run(Command::open_cue_player);
    button("Add All")->click();
    // The rename goes straight to the library while the pop-out is open with its own list of rows.
    ASSERT_TRUE(app->cues.rename_cue("Old", "New").ok);
    EXPECT_EQ(cell(0, 0), "New");
    // Saving writes the working list back. Had only the displayed text changed, this click would
    // put "Old" into the playlist again.
    button("Save Main Config")->click();
    EXPECT_EQ(app->playlist.preview_playlist_entries[0]["cue"], "New");
}

TEST_F(CuePlayerWindow, AChangedRecordRedrawsItsTileAtTheNextPoll) {
    app->cues.store_cue("A", {{"color", "Red"}});
    main.commands().run(Command::open_cue_player);
    // The tile's colour key and what is painted inside its border.
    const auto tile_look = [&] {
        // A replaced tile stays a child of the window until its deferred delete is carried out,
        // and button("A") could return that one. Sending the event by hand removes it before the
        // lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old tiles
        QPushButton* tile = button("A");
        // Four pixels down is past the 2 px border. The key has no hash sign but the colour name
        // has, so a red tile reads "ff2b2b" followed by "#ff2b2b".
        return tile->property("tile").toString() + tile->grab().toImage().pixelColor(tile->width() / 2, 4).name();
    };
    render_cue_player_grid(window(), false);  // settled at the window's shown width
    const QString red = tile_look();
    EXPECT_EQ(red, "ff2b2b#ff2b2b");
    // Keeps the widget's address: equal looks would not tell a kept tile from a rebuilt one, the
    // same pointer does.
    QPushButton* before = button("A");
    render_cue_player_grid(window(), false);
    EXPECT_EQ(button("A"), before) << "nothing changed, nothing rebuilt";
    // Storing under an existing name changes the record but not the list of names, so the next
    // render has to notice the new content and not just new or missing cues.
    app->cues.store_cue("A", {{"color", "Blue"}});
    render_cue_player_grid(window(), false);
    EXPECT_NE(tile_look(), red);
    EXPECT_EQ(tile_look(), "246bff#246bff");
}

// "Reset From Config" takes the playlist's settings again, and the fields show them.
TEST_F(CuePlayerWindow, ResetFromConfigShowsTheReloadedPeakSettings) {
    main.commands().run(Command::open_cue_player);
    // The field is picked out by its range, 0.01 to 1.0. Another spin box with that same range
    // would make the choice depend on search order.
    QDoubleSpinBox* threshold = nullptr;
    for (QDoubleSpinBox* spin : window()->findChildren<QDoubleSpinBox*>())
        if (spin->minimum() == 0.01 && spin->maximum() == 1.0) threshold = spin;
    ASSERT_TRUE(threshold);
    const double stored = app->playlist.preview_playlist_peak_threshold.get();
    // Picks a value well away from the stored one: 0.6 stored gives 0.2, and 0.3 stored gives 0.9.
    // A reset that did nothing would then show.
    threshold->setValue(stored > 0.5 ? 0.2 : 0.9);
    ASSERT_NE(threshold->value(), stored);
    button("Reset From Config")->click();
    EXPECT_DOUBLE_EQ(threshold->value(), stored);
    // The save checks that the value behind the field was reset along with the display. A leftover
    // 0.2 or 0.9 would be written to the playlist here.
    button("Save Main Config")->click();
    EXPECT_DOUBLE_EQ(app->playlist.preview_playlist_peak_threshold.get(), stored) << "what is shown is what is kept";
}

TEST_F(CuePlayerWindow, LockedZoomFollowsAndTheCloseControlHides) {
    main.commands().run(Command::open_cue_player);
    // The two zoom boxes are taken by position, so they must stay the first double spin boxes
    // found in the window, x before y.
    auto spins = window()->findChildren<QDoubleSpinBox*>();
    QDoubleSpinBox* zoom_x = spins[0];
    QDoubleSpinBox* zoom_y = spins[1];
    for (QCheckBox* check : window()->findChildren<QCheckBox*>())
        if (check->text() == "Lock X/Y Zoom Ratio") check->setChecked(true);
    zoom_x->setValue(2.5);
    EXPECT_DOUBLE_EQ(zoom_y->value(), 2.5);
    // 7.0 lies beyond the range, and a spin box holds a set value to its limits. The lock must
    // pass on the held value, so x reads 3.0.
    zoom_y->setValue(7.0);
    EXPECT_DOUBLE_EQ(zoom_x->value(), 3.0);

    // The pointer is kept across the close so that the reopened window can be shown to be the same
    // object, with its zoom still at 3.0.
    QWidget* first = window();
    first->close();
    EXPECT_FALSE(first->isVisible());
    ASSERT_EQ(window(), first) << "hidden, not destroyed";
    main.commands().run(Command::open_cue_player);
    EXPECT_TRUE(first->isVisible());
    EXPECT_DOUBLE_EQ(zoom_x->value(), 3.0);
    main.commands().run(Command::open_cue_player);  // visible: it comes to the front, never closes
    // If the second run had closed the window and scheduled its deletion, this would carry the
    // deletion out and the checks below would see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window(), first);
    EXPECT_TRUE(first->isVisible());
}

// Each entry whose cue the library lacks is marked where it is shown, and the mark follows
// the library: a cue stored later clears it.
TEST_F(CuePlayerWindow, EntriesWithoutTheirCueAreMarkedAndTheMarkFollowsTheLibrary) {
    app->cues.store_cue("Here", {{"color", "Red"}});
    app->cues.store_cue("Leaving", {{"color", "Blue"}});
    Json entries = Json::array();
    // The library has "Here" and "Leaving" but not "Gone" and "Later", which gives the starting
    // pattern -M-M.
    for (const char* name : {"Here", "Gone", "Leaving", "Later"}) entries.push_back({{"cue", name}, {"ms", 500}});
    app->playlist.set_entries(entries);
    main.commands().run(Command::open_cue_player);
    // Writes one character per row, M for a row with a tool tip. It also checks that the italic
    // font agrees, so the two signs of a missing cue cannot drift apart.
    const auto marks = [&] {
        std::string out;
        for (int row = 0; row < row_count(); ++row) {
            const QModelIndex index = table()->model()->index(row, 0);
            out += index.data(Qt::ToolTipRole).toString().isEmpty() ? '-' : 'M';
            EXPECT_EQ(index.data(Qt::FontRole).value<QFont>().italic(), out.back() == 'M') << row;
        }
        return out;
    };
    // The steps build on one another and must stay in order. Storing "Later" clears row 3, giving
    // -M--; deleting "Leaving" then removes its row, giving three rows, -M-.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* marks;
    } steps[] = {
        {"as loaded", [] {}, "-M-M"},
        {"a missing cue stored",
         [&] {
             app->cues.store_cue("Later", {{"color", "Green"}});
         },
         "-M--"},
        {"a deleted cue takes its entries along", [&] { EXPECT_EQ(app->cues.delete_cues({"Leaving"}).count, 1); },
         "-M-"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Nothing is refreshed by hand between the change and this reading: the model must follow
        // the library by itself.
        EXPECT_EQ(marks(), step.marks);
    }
    // "Gone" sits above the deleted row, so it is still row 1.
    EXPECT_EQ(table()->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
              "Cue 'Gone' is not in the cue library: this step stays dark.");
}

// A long playlist is shown through its model: every entry there, read as it comes into
// view, and no widget made per entry.
TEST_F(CuePlayerWindow, ALongPlaylistShowsEveryEntryWithoutAWidgetPerEntry) {
    app->cues.store_cue("A", {{"color", "Red"}});
    Json entries = Json::array();
    // Even rows name a cue the library lacks and odd rows name "A". The times run from 100 to 1099
    // and repeat, so row 299998 holds 100 + 998 = 1098.
    for (int n = 0; n < 300000; ++n) entries.push_back({{"cue", n % 2 ? "A" : "Nope"}, {"ms", 100 + n % 1000}});
    app->playlist.set_entries(entries);
    main.commands().run(Command::open_cue_player);
    ASSERT_EQ(row_count(), 300000);
    EXPECT_EQ(cell(299999, 0), "A");
    EXPECT_EQ(cell(299998, 1), QString::number(100 + 299998 % 1000));
    EXPECT_FALSE(table()->model()->index(299998, 0).data(Qt::ToolTipRole).toString().isEmpty()) << "marked missing";
    // The bound leaves room for the table's own parts, such as headers and scroll bars, while a
    // widget for even one row in a thousand would exceed it.
    EXPECT_LT(table()->findChildren<QWidget*>().size(), 50);
}

// Twenty cues at both window sizes: one tile each, in the library's order, the selected
// one marked; ORVANE_SHOTS=<folder> also saves what is shown.
TEST_F(CuePlayerWindow, TwentyCuesShowAsTilesInOrderWithTheSelectedOneMarked) {
    const char* colours[] = {"Red", "Blue", "Green", "Yellow", "Cyan", "Purple", "White"};
    // Seven colours over twenty cues repeat every seventh: "Cue 5" (i = 4) and "Cue 12" (i = 11,
    // 11 % 7 = 4) are both cyan, which the pixel comparison below relies on.
    for (int i = 0; i < 20; ++i)
        app->cues.store_cue("Cue " + std::to_string(i + 1),
                            {{"color", colours[i % 7]}, {"graphic", i * 3}, {"group", "Basic Geometry 1"}});
    app->cues.select_cue("Cue 5", false);
    main.commands().run(Command::open_cue_player);
    button("Add All")->click();
    const std::vector<std::string> names = app->cues.cue_names();
    ASSERT_EQ(names.size(), 20u);
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        window()->resize(size);
        // A resize posts layout work. It has to be done before the render, which picks its columns
        // from the width.
        QCoreApplication::sendPostedEvents();  // the new size laid out
        EXPECT_EQ(render_cue_player_grid(window(), false), 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old tiles
        // Each tile's place in the grid, read in rows.
        std::map<std::pair<int, int>, QPushButton*> places;
        for (const std::string& name : names) {
            QPushButton* tile = child<QPushButton>(QString::fromStdString(name));
            ASSERT_TRUE(tile) << name;
            // Each tile sits in a holder of its own, and that holder is the grid's item. Hence two
            // parents up to reach the layout, and the holder, not the tile, in the indexOf call.
            auto* grid = qobject_cast<QGridLayout*>(tile->parentWidget()->parentWidget()->layout());
            ASSERT_TRUE(grid);
            int row = -1, column = -1, rows = 0, columns = 0;
            grid->getItemPosition(grid->indexOf(tile->parentWidget()), &row, &column, &rows, &columns);
            // The map sorts by row and then column, so walking it reads the grid left to right and
            // top to bottom. Two tiles in one place would share a key and leave fewer than 20
            // entries.
            places[{row, column}] = tile;
        }
        ASSERT_EQ(places.size(), 20u) << "one place per tile";
        std::vector<std::string> shown;
        for (const auto& [place, tile] : places) shown.push_back(tile->text().toStdString());
        EXPECT_EQ(shown, names);
        for (const auto& [place, tile] : places)
            EXPECT_EQ(tile->property("chosen").toBool(), tile->text() == "Cue 5") << tile->text().toStdString();
        // Marked as painted: "Cue 5" and "Cue 12" are both cyan; only the selected one's
        // edge is the yellow inset border.
        const QImage chosen = child<QPushButton>("Cue 5")->grab().toImage(),
                     other = child<QPushButton>("Cue 12")->grab().toImage();
        // x = 1 lies inside the 2 px border at half height, where the selection shows; the next
        // check samples below the top border, where both tiles must match.
        EXPECT_NE(chosen.pixelColor(1, chosen.height() / 2), other.pixelColor(1, other.height() / 2));
        EXPECT_EQ(chosen.pixelColor(chosen.width() / 2, 4).name(), other.pixelColor(other.width() / 2, 4).name())
            << "the same colour inside";
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();  // the new tiles shown
        shoot(size.width() == 1920 ? "cue_player_1920.png" : "cue_player_1280.png");
    }
}

}  // namespace
}  // namespace orvane
