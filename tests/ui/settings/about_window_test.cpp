/*
 * Opens the About pop-out from the main window's command and checks its toggling, its links and
 * its wheel scrolling. A click on a link goes through the app's update object to a recording
 * browser, so the addresses can be compared and no real browser starts. An address that is not a
 * web address must end in a dialog instead, with nothing added to the record.
 */
#include "ui/settings/about_window.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "console/app.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class RecordingBrowser : public UrlOpener {
public:
    std::optional<std::string> open_url(const std::string& address) override {
        opened.push_back(address);
        return std::nullopt;
    }
    std::vector<std::string> opened;
};

class AboutWindowTest : public testing::UiTest {
protected:
    AboutWindowTest() {
        app->update.use_network(nullptr, &browser);
        window.show();
    }
    // The app belongs to the base class and outlives this fixture's members, so the pointer to the
    // browser is withdrawn before the browser is destroyed.
    ~AboutWindowTest() override {
        window.hide();
        app->update.use_network(nullptr, nullptr);
    }
    QWidget* about() { return window.popouts().find("about"); }

    RecordingBrowser browser;
    MainWindow window{*app};
};

TEST_F(AboutWindowTest, TheMenuCommandTogglesThePopOut) {
    window.commands().run(Command::open_about);
    ASSERT_NE(about(), nullptr);
    EXPECT_EQ(about()->windowTitle(), "About Orvane Studio");
    EXPECT_EQ(about()->minimumSize(), QSize(760, 520));
    window.commands().run(Command::open_about);
    QApplication::processEvents();
    EXPECT_EQ(about(), nullptr);
    window.commands().run(Command::open_about);
    EXPECT_NE(about(), nullptr);
}

TEST_F(AboutWindowTest, LinksOpenOnlyWebAddressesAndShowPlainText) {
    window.commands().run(Command::open_about);
    ASSERT_NE(about(), nullptr);
    const QList<LinkLabel*> links = about()->findChildren<LinkLabel*>();
    ASSERT_EQ(links.size(), 4);
    for (LinkLabel* link : links) {
        EXPECT_EQ(link->textFormat(), Qt::PlainText);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(link, Qt::LeftButton);
    }
    ASSERT_EQ(browser.opened.size(), 4u);
    // Finding the prefix at position 0 means the address starts with it; a match further along
    // would not count.
    for (const std::string& address : browser.opened) EXPECT_EQ(address.rfind("https://", 0), 0u) << address;

    // A link whose address is not a web address warns and opens nothing.
    QWidget frame;
    auto* layout = new QVBoxLayout(&frame);
    // Built by the same helper but with markup as its text and a file address. The label must show
    // the tags literally, and the count of opened addresses must stay at 4.
    LinkLabel* bad = _add_link_label(&frame, layout, "<b>x</b>", "file:///etc/passwd",
                                     [this](const std::string& a) { app->update.open_external_link(a); });
    QTest::mouseClick(bad, Qt::LeftButton);
    EXPECT_EQ(browser.opened.size(), 4u);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, "Open Link");
    EXPECT_EQ(bad->text(), "<b>x</b>");
    EXPECT_EQ(bad->textFormat(), Qt::PlainText);
}

TEST_F(AboutWindowTest, TheWheelScrollsOnlyWhileThePointerIsOverTheText) {
    window.commands().run(Command::open_about);
    QWidget* popout = about();
    ASSERT_NE(popout, nullptr);
    // Shorter than its content (the content fits the minimum size as it is).
    popout->setMinimumSize(0, 0);
    // The resize works only after the minimum is lifted: with 520 still in force the height would
    // not go down to 300 and the bar might have no range.
    popout->resize(760, 300);
    popout->show();
    QApplication::processEvents();
    SafeScrollFrame* scroll = popout->findChild<SafeScrollFrame*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->canvas()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the content is taller than the window";
    // The real pointer may be over the window already, so the holder is cleared first and the
    // binding below starts from a known state.
    scroll->_unbind();
    EXPECT_EQ(SafeScrollFrame::wheel_holder(), nullptr);
    scroll->_bind();
    const QPoint inside = scroll->canvas()->viewport()->rect().center();
    // An angle delta of -120 is one notch of an ordinary wheel towards the user, which must move
    // the bar from 0 by exactly one single step.
    QWheelEvent notch(inside, scroll->canvas()->viewport()->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    scroll->_wheel(&notch);
    EXPECT_EQ(bar->value(), bar->singleStep());
    // The holder is static and so shared between windows; it is let go before this one is
    // destroyed.
    scroll->_unbind();
}

}  // namespace
}  // namespace orvane
