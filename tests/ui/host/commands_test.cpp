// Every menu entry, toolbar button and page button is wired to a command the window
// really gives a handler, so a slip shows here and not as a dead click during a show.
#include "ui/host/commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <set>
#include <stdexcept>
#include <string>

#include "console/app.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class CommandsTest : public testing::UiTest {};

TEST_F(CommandsTest, TheBuiltWindowGivesEveryCommandAHandler) {
    MainWindow window(*app);
    std::string missing;
    // The names are joined into one string so that a failure prints which commands lack a handler,
    // not merely how many.
    for (Command command : window.commands().missing()) missing += std::string(command_name(command)) + " ";
    EXPECT_EQ(missing, "");
}

TEST_F(CommandsTest, EveryMenuEntryIsEnabledOnceTheWindowIsBuilt) {
    MainWindow window(*app);
    for (QAction* top : window.menuBar()->actions()) {
        // Stops the test here, as the next line goes through the menu pointer.
        ASSERT_NE(top->menu(), nullptr);
        for (QAction* entry : top->menu()->actions()) {
            if (entry->isSeparator()) continue;
            EXPECT_TRUE(entry->isEnabled()) << top->text().toStdString() << " / " << entry->text().toStdString();
        }
    }
}

TEST_F(CommandsTest, EachCommandHasAName) {
    std::set<std::string> names;
    // Counts from 0 to exit, so exit must stay the last value and the values must have no gaps.
    // "unknown" may not be the name of a real command.
    for (int value = 0; value <= static_cast<int>(Command::exit); ++value) {
        const std::string name(command_name(static_cast<Command>(value)));
        EXPECT_NE(name, "unknown");
        // insert reports false for a name already taken, which catches two commands sharing one.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
}

TEST_F(CommandsTest, AControlIsDisabledUntilItsCommandHasAHandlerAndAFailureIsTold) {
    QWidget holder;
    CommandRegistry commands(nullptr, *app);
    auto* button = new QPushButton("Go", &holder);
    commands.attach(button, Command::new_playlist);
    EXPECT_FALSE(button->isEnabled());
    // The handler is set after the button was attached, so the registry must go back and enable
    // it. The exception has to be caught on the way: it becomes the status text, "Command failed:
    // " and its message.
    commands.set(Command::new_playlist, [] { throw std::runtime_error("disk full"); });
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(app->status.get(), "Command failed: disk full");
}

}  // namespace
}  // namespace orvane
