/*
 * Drives the pop-out that loads a main config, from the File menu entry to the running settings.
 * The tests fill its path field, click its buttons, and compare the output level, the status line
 * and the recorded dialogs. Dialogs do not block here: a test puts the replies in dialogs.answers
 * beforehand and reads dialogs.shown afterwards. The rules checked are when the window stays open,
 * when its place is remembered, and when changed settings are asked about before they are
 * replaced.
 */
#include "ui/settings/load_main_config_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "console/app.h"
#include "console/config_fixture.h"
#include "persistence/data_folders.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class LoadMainConfigWindowTest : public testing::UiTest {
protected:
    LoadMainConfigWindowTest() { window.show(); }
    ~LoadMainConfigWindowTest() override { window.hide(); }

    // Matches the whole visible text, dots included, and gives null when no entry has it.
    QAction* file_entry(const QString& text) {
        for (QAction* action : window.menu("File")->actions()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }
    QWidget* opened() { return window.popouts().find("load_main_config"); }
    // The command is a toggle, so this opens the window only when it is closed; called while it is
    // open, it closes it.
    QWidget* open() {
        window.commands().run(Command::open_load_main_config);
        return opened();
    }
    QPushButton* button(QWidget* popout, const QString& text) {
        for (auto* candidate : popout->findChildren<QPushButton*>()) {
            if (candidate->text() == text) return candidate;
        }
        return nullptr;
    }
    // Deferred deletes are sent explicitly because processEvents() alone does not carry them out
    // when no event loop is running. Without this a closed window could still be found.
    void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Writes the data into the configs folder and returns the full path. A second call with the
    // same name replaces the file.
    std::string config(const std::string& name, const Json& data) {
        const auto path = std::filesystem::path(configs_dir()) / name;
        testing::spit(path, dump_json(data));
        return path.string();
    }

    MainWindow window{*app};
};

TEST_F(LoadMainConfigWindowTest, TheFileMenuEntriesRunTheirOperations) {
    for (const char* text : {"New Blank Config...", "Save Main Config", "Save Main Config As...",
                             "Set Current As Default Config", "Load Main Config"}) {
        ASSERT_NE(file_entry(text), nullptr) << text;
        EXPECT_TRUE(file_entry(text)->isEnabled()) << text;
    }
    // A value chosen by the test lets the saved file be told from one written earlier: the 42 set
    // here must come back out of the JSON.
    app->output.restore_grand(42);
    file_entry("Save Main Config")->trigger();
    EXPECT_EQ(app->status.get(), "Main config saved: v7_main_config.json");
    EXPECT_EQ(Json::parse(testing::slurp(working_main_config_path()))["grand"], 42);

    // The dialog is recorded even though it is cancelled, so the entry can be checked without
    // writing a file.
    dialogs.answers = {"<cancel>"};
    file_entry("Save Main Config As...")->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, "Save Main Config As");

    file_entry("Set Current As Default Config")->trigger();
    EXPECT_EQ(app->status.get(), "Default main config updated: main_config_default.json");

    file_entry("Load Main Config")->trigger();
    EXPECT_NE(opened(), nullptr);
}

TEST_F(LoadMainConfigWindowTest, ShowsThePathToLoadAndItsButtons) {
    QWidget* popout = open();
    ASSERT_NE(popout, nullptr);
    EXPECT_EQ(popout->windowTitle(), "Load Main Config");
    EXPECT_EQ(popout->size(), QSize(860, 220));
    EXPECT_EQ(popout->minimumSize(), popout->maximumSize());  // not resizable
    auto* entry = popout->findChild<QLineEdit*>();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), working_main_config_path());
    // The whole path is selected, so typing or pasting replaces it at once.
    EXPECT_EQ(entry->selectedText(), entry->text());
    QStringList labels;
    for (auto* label : popout->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("Choose a main config JSON to load."));
    EXPECT_TRUE(labels.contains("Config File"));
    for (const char* text : {"Browse...", "Load", "Load Default", "Cancel"}) EXPECT_NE(button(popout, text), nullptr);

    window.commands().run(Command::open_load_main_config);  // a second opening closes it
    settle();
    EXPECT_EQ(opened(), nullptr);
}

TEST_F(LoadMainConfigWindowTest, LoadTakesTheEntryAndClosesWithoutRememberingThePlace) {
    QWidget* popout = open();
    auto* entry = popout->findChild<QLineEdit*>();
    // An empty field is answered with a warning, and the same window stays open for another try.
    entry->clear();
    QTest::mouseClick(button(popout, "Load"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "warning");
    EXPECT_EQ(dialogs.shown[0].text, "Select a config file first.");
    EXPECT_EQ(opened(), popout);

    const std::string path = config("show.json", {{"grand", 31}});
    // The path is wrapped in quotes and outer spaces, as a pasted path may be. The load must strip
    // both, since the path remembered below is the bare one.
    entry->setText(QString::fromStdString("  \"" + path + "\" "));
    QTest::mouseClick(button(popout, "Load"), Qt::LeftButton);
    settle();
    EXPECT_EQ(app->output.grand().get(), 31);
    EXPECT_EQ(app->persistence.current_main_config_path, path);
    EXPECT_EQ(app->status.get(), "Main config loaded: show.json");
    EXPECT_EQ(opened(), nullptr);
    // Closing after a load is the program's doing, not the operator's, and leaves no entry in the
    // stored geometry.
    EXPECT_FALSE(app->persistence.window_geometry["popouts"].contains("load_main_config"));
}

TEST_F(LoadMainConfigWindowTest, AFailedLoadKeepsTheWindowOpen) {
    QWidget* popout = open();
    // The universe is given as text, which makes the load fail. One dialog says so and the window
    // stays, so the path can be corrected.
    popout->findChild<QLineEdit*>()->setText(QString::fromStdString(config("bad.json", {{"universe", "x"}})));
    QTest::mouseClick(button(popout, "Load"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialogs.shown.size() == 1 && dialogs.shown[0].title == "Load Main Config");
    EXPECT_EQ(opened(), popout);
}

TEST_F(LoadMainConfigWindowTest, LoadDefaultStaysOpenAndCancelCloses) {
    // The default file is written by the test, so the 8 expected below can only come from it.
    testing::spit(main_config_path(), dump_json({{"grand", 8}}));
    QWidget* popout = open();
    QTest::mouseClick(button(popout, "Load Default"), Qt::LeftButton);
    settle();
    EXPECT_EQ(app->output.grand().get(), 8);
    EXPECT_EQ(opened(), popout);
    QTest::mouseClick(button(popout, "Cancel"), Qt::LeftButton);
    settle();
    EXPECT_EQ(opened(), nullptr);
    EXPECT_FALSE(app->persistence.window_geometry["popouts"].contains("load_main_config"));
}

TEST_F(LoadMainConfigWindowTest, ClosingByTheFrameRemembersThePlace) {
    QWidget* popout = open();
    // Closes the pop-out as its title bar would, without Load or Cancel. This is the way out that
    // stores the window's place.
    popout->close();
    settle();
    EXPECT_TRUE(app->persistence.window_geometry["popouts"].contains("load_main_config"));
}

TEST_F(LoadMainConfigWindowTest, BrowseReplacesTheEntryWithTheChoice) {
    QWidget* popout = open();
    // The file need not exist, since Browse just fills the field and loads nothing. A cancelled
    // dialog afterwards must leave the earlier choice standing.
    dialogs.answers = {"/shows/picked.json"};
    QTest::mouseClick(button(popout, "Browse..."), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "open");
    EXPECT_EQ(dialogs.shown[0].title, "Load Main Config");
    EXPECT_EQ(popout->findChild<QLineEdit*>()->text(), "/shows/picked.json");
    dialogs.answers = {"<cancel>"};
    QTest::mouseClick(button(popout, "Browse..."), Qt::LeftButton);
    EXPECT_EQ(popout->findChild<QLineEdit*>()->text(), "/shows/picked.json");
}

// A data folder that cannot be made (a file stands where it goes) leaves the entry and
// the file dialog's start empty, and the status line says which folder is missing.
TEST_F(LoadMainConfigWindowTest, AFolderThatCannotBeMadeIsToldOnTheStatusLine) {
    // A plain file under the folder's name keeps the folder from being created. The config folder
    // is needed when the window opens and the defaults folder when Browse is clicked, so the two
    // messages come one after the other.
    for (const char* folder : {"config", "defaults"}) {
        const std::filesystem::path path = std::filesystem::path(app_data_dir()) / folder;
        std::filesystem::remove_all(path);
        testing::spit(path, "not a folder");
    }
    QWidget* popout = open();
    ASSERT_NE(popout, nullptr);
    EXPECT_EQ(popout->findChild<QLineEdit*>()->text(), "");
    EXPECT_EQ(app->status.get().rfind("Load Main Config: the config folder is not available: ", 0), 0u)
        << app->status.get();
    dialogs.answers = {"<cancel>"};
    QTest::mouseClick(button(popout, "Browse..."), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "open");
    ASSERT_EQ(dialogs.files.size(), 1u);
    EXPECT_EQ(dialogs.files[0].folder, "");
    EXPECT_EQ(app->status.get().rfind("Load Main Config: the defaults folder is not available: ", 0), 0u)
        << app->status.get();
}

// A load replaces the running settings: changed ones are asked about first, unchanged
// ones load at once, and Load Default asks the same.
TEST_F(LoadMainConfigWindowTest, LoadingOverChangedSettingsAsksFirst) {
    struct Case {
        bool changed;
        const char* answer;
        bool loads;
    };
    app->persistence.load_startup_main_config();
    // Unchanged settings load without a question and grand becomes 31. Changed ones (42) stay 42
    // after "no" and become 31 after "yes".
    for (const Case& c : std::initializer_list<Case>{{false, "", true}, {true, "no", false}, {true, "yes", true}}) {
        SCOPED_TRACE(c.answer);
        // Loading the startup config again makes the settings count as unchanged, whatever the
        // round before left behind.
        app->persistence.load_startup_main_config();
        if (c.changed) app->output.restore_grand(42);
        // The record carries over from round to round, so it is emptied before the dialogs of this
        // round are counted.
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        QWidget* popout = open();
        popout->findChild<QLineEdit*>()->setText(QString::fromStdString(config("show.json", {{"grand", 31}})));
        QTest::mouseClick(button(popout, "Load"), Qt::LeftButton);
        settle();
        EXPECT_EQ(dialogs.shown.size(), c.changed ? 1u : 0u);
        if (c.changed) {
            EXPECT_EQ(dialogs.shown[0].kind, "action");
            EXPECT_EQ(dialogs.actions.back(), "Load Anyway");
        }
        EXPECT_EQ(app->output.grand().get(), c.loads ? 31 : 42);
        // A refused load leaves the window open. It has to be closed here, or the next open()
        // would toggle it shut and return null.
        if (QWidget* still = opened()) static_cast<void>(still->close());
        settle();
    }
    // Grand was 31 after the last round, so 55 counts as a change, and refusing Load Default must
    // leave it in place.
    app->output.restore_grand(55);
    dialogs.shown.clear();
    dialogs.answers = {"no"};
    QTest::mouseClick(button(open(), "Load Default"), Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(app->output.grand().get(), 55);
}

}  // namespace
}  // namespace orvane
