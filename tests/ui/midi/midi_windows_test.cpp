/*
 * Drives the MIDI Config and MIDI Debug popouts through a real main window and compares what they
 * show with the state in MidiControl. The config tests fill midi_mappings before the command that
 * opens the window, then select, click or highlight rows and read the table, the editor's values
 * and the delete button back. The debug test feeds lines through the callback that MidiControl
 * holds while the log window is open. The helpers look a popout up by name at each call, so the
 * open command has to come first.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>

#include "ui/midi/midi_config_window.h"
#include "ui/midi/midi_mapping_table.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

using testing::UiTest;

class MidiWindows : public UiTest {
protected:
    MidiControl& midi() { return app->midi; }
    MainWindow main{*app};

    // Gives null while midi_config is not open, so a test can assert on it before it touches rows.
    MidiMappingTable* table() {
        QWidget* window = main.popouts().find("midi_config");
        return window ? window->findChild<MidiMappingTable*>() : nullptr;
    }
    QPlainTextEdit* debug_log() {
        QWidget* window = main.popouts().find("midi_debug");
        return window ? window->findChild<QPlainTextEdit*>() : nullptr;
    }
    // Found by its caption, which makes the caption part of what these tests depend on. Call it
    // only once the config window is open.
    QPushButton* delete_button() {
        for (auto* b : main.popouts().find("midi_config")->findChildren<QPushButton*>())
            if (b->text() == "DELETE SELECTED") return b;
        return nullptr;
    }
    // Screenshots go where a person can look at them, when asked to.
    void shoot(QWidget* window, const char* name) {
        // With the variable unset getenv gives null and nothing is drawn or written. The folder
        // has to exist already, because saving a pixmap does not create one.
        if (const char* folder = std::getenv("ORVANE_SHOTS")) window->grab().save(QString(folder) + "/" + name);
    }
};

TEST_F(MidiWindows, TwoKeysOnOneTargetAreMarkedAndSelectingARowLoadsTheEditor) {
    // Two keys share grand:master, so rows 0 and 1 each count 2 and take the amber background.
    // action:panic has one key, so its count cell stays empty.
    midi().midi_mappings = {{"control_change:0:7", "grand:master"},
                            {"control_change:0:8", "grand:master"},
                            {"note_on:0:32", "action:panic"}};
    midi().midi_button_settings = {
        {"note_on:0:32", {{"active", 5}, {"inactive", 0}, {"toggle_mode", "Latched Toggle"}}}};
    main.commands().run(Command::open_midi_config);
    ASSERT_TRUE(table());
    ASSERT_EQ(table()->rowCount(), 3);
    EXPECT_EQ(table()->item(0, 10)->text(), "2 mapped");
    EXPECT_EQ(table()->item(1, 10)->text(), "2 mapped");
    EXPECT_EQ(table()->item(0, 0)->background().color(), QColor("#5a4420"));
    EXPECT_EQ(table()->item(2, 10)->text(), "");
    EXPECT_FALSE(delete_button()->isEnabled());

    // Selecting the row has to fill all three editor values; the mode comes from
    // midi_button_settings under the same key, not from the mapping.
    table()->selectRow(2);
    EXPECT_EQ(midi().map_key.get(), "note_on:0:32");
    EXPECT_EQ(midi().map_target.get(), "action:panic");
    EXPECT_EQ(midi().midi_button_mode.get(), "Latched Toggle");
    EXPECT_TRUE(delete_button()->isEnabled());
    shoot(main.popouts().find("midi_config"), "midi_config.png");
    // The selected row shows the selected mapping's colour, not the plain selection's.
    const QRect cell = table()->visualItemRect(table()->item(2, 2));
    // The item's background brush would not settle this, since the style can paint its own
    // selection over it. Only the rendered viewport tells what the operator sees.
    const QImage rows = table()->viewport()->grab().toImage();
    EXPECT_EQ(rows.pixelColor(cell.right() - 3, cell.top() + 3), QColor("#1f3950"));
}

TEST_F(MidiWindows, DeletingTheRowInTheEditorThatIsAlsoActive) {
    midi().midi_mappings = {{"control_change:0:7", "grand:master"}, {"note_on:0:32", "action:panic"}};
    main.commands().run(Command::open_midi_config);
    table()->selectRow(1);
    // The row is now both selected and active, so one delete has two references to clear: the
    // editor's key goes back to "None" and the active key becomes empty.
    midi().highlight_midi_mapping_row("note_on:0:32");
    // The answer has to be in place before the click, because the checks right after it expect the
    // deletion to be done.
    dialogs.answers = {"yes"};
    QTest::mouseClick(delete_button(), Qt::LeftButton);
    EXPECT_FALSE(midi().midi_mappings.contains("note_on:0:32"));
    EXPECT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(midi().map_key.get(), "None");
    EXPECT_TRUE(midi().midi_active_key.empty());
    EXPECT_FALSE(delete_button()->isEnabled());
}

TEST_F(MidiWindows, ARowTheOperatorDeselectsLosesTheSelectedColour) {
    midi().midi_mappings = {{"control_change:0:7", "grand:master"},
                            {"control_change:0:8", "grand:master"},
                            {"note_on:0:32", "action:panic"}};
    main.commands().run(Command::open_midi_config);
    struct Case {
        int row;
        QColor plain;  // the colour the row has when not selected
    };
    // Row 0 shares its target and must go back to amber; row 2 has no colour of its own, which the
    // invalid QColor stands for.
    for (const Case& c : {Case{0, QColor("#5a4420")}, Case{2, QColor()}}) {
        table()->selectRow(c.row);
        ASSERT_EQ(table()->item(c.row, 0)->background().color(), QColor("#1f3950"));
        const QRect cell = table()->visualItemRect(table()->item(c.row, 0));
        // Ctrl with a click takes a selected row out of the selection, where a plain click would
        // leave it selected.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        EXPECT_FALSE(table()->selected_key()) << "row " << c.row;
        EXPECT_TRUE(midi().midi_selected_key.empty()) << "row " << c.row;
        EXPECT_FALSE(delete_button()->isEnabled()) << "row " << c.row;
        const QBrush now = table()->item(c.row, 0)->background();
        // A brush that was never set still reports black as its colour, so the uncoloured row is
        // checked by its style instead.
        if (c.plain.isValid())
            EXPECT_EQ(now.color(), c.plain) << "row " << c.row;
        else
            EXPECT_EQ(now.style(), Qt::NoBrush) << "row " << c.row;
    }
}

TEST_F(MidiWindows, TheActiveRowIsRestyledWithoutARebuild) {
    midi().midi_mappings = {{"control_change:0:7", "grand:master"}, {"note_on:0:32", "action:panic"}};
    main.commands().run(Command::open_midi_config);
    // The pointer serves as identity: a rebuild would put new items in the table, while a restyle
    // keeps this one.
    QTableWidgetItem* first_cell = table()->item(0, 0);
    // The last pass has i = 99, which is odd, so note_on:0:32 in row 1 ends as the active key and
    // row 0 must have lost its mark.
    for (int i = 0; i < 100; ++i) midi().highlight_midi_mapping_row(i % 2 ? "note_on:0:32" : "control_change:0:7");
    // Runs the event loop for a while, so that restyling put off to a timer is done before the
    // colours are read.
    QTest::qWait(80);
    EXPECT_EQ(table()->item(0, 0), first_cell) << "the rows were rebuilt";
    EXPECT_EQ(table()->item(1, 0)->background().color(), QColor("#2c4636"));
    EXPECT_EQ(table()->item(0, 0)->background().style(), Qt::NoBrush);
}

TEST_F(MidiWindows, TheMidiDebugWindowKeepsTheLast1000LinesThroughPauseAndResume) {
    main.commands().run(Command::open_midi_debug);
    ASSERT_TRUE(debug_log());
    ASSERT_TRUE(midi().append_midi_monitor_lines);
    std::vector<std::string> lines;
    // Numbers 0 to 1499 go in and 1000 stay, so the oldest line left is number 500.
    for (int i = 0; i < 1500; ++i) lines.push_back("12:00:00 | control_change " + std::to_string(i));
    midi().append_midi_monitor_lines(lines);
    EXPECT_EQ(debug_log()->document()->blockCount(), 1000);
    EXPECT_TRUE(debug_log()->toPlainText().endsWith("control_change 1499"));

    midi().midi_monitor_paused.set(true);
    // These two reach the buffer but not the paused view. On resume they push out 500 and 501,
    // which is why the log then starts at 502.
    midi().append_midi_monitor_lines({"12:00:01 | note_on a", "12:00:01 | note_on b"});
    EXPECT_TRUE(debug_log()->toPlainText().endsWith("control_change 1499")) << "paused";
    auto* pause = main.popouts().find("midi_debug")->findChild<QCheckBox*>();
    ASSERT_TRUE(pause);
    pause->click();  // resume
    EXPECT_EQ(debug_log()->document()->blockCount(), 1000);
    EXPECT_TRUE(debug_log()->toPlainText().endsWith("note_on b"));
    EXPECT_TRUE(debug_log()->toPlainText().startsWith("12:00:00 | control_change 502"));
    shoot(main.popouts().find("midi_debug"), "midi_debug.png");
    // The log reads light on near black, as every text field does.
    const QImage log = debug_log()->viewport()->grab().toImage();
    EXPECT_EQ(log.pixelColor(log.width() - 2, log.height() - 2), QColor("#02060a"));

    // Closed, the MIDI Debug window asks for no more lines; its buffer stays.
    main.popouts().find("midi_debug")->close();
    // No event loop runs here to carry out a deletion put off by close(), so it is forced before
    // the callback is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(midi().append_midi_monitor_lines);
    EXPECT_EQ(midi().midi_monitor_log.lines().size(), 1000u);
}

}  // namespace
}  // namespace orvane
