#include "ui/shell/hotkeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <functional>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/live/live_pages.h"
#include "ui/live/operator_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/shell/top_color_mode_control.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

class HotkeysTest : public testing::UiTest {
protected:
    HotkeysTest() {
        app->output.sender.port = receiver.port();
        window.show();
    }

    // The master slot of fixture 1 in each frame that arrived.
    std::vector<int> masters(std::size_t at_least) {
        std::vector<int> out;
        for (const auto& frame : receiver.receive(at_least)) out.push_back(frame.data.at(0));
        return out;
    }

    // The Style Range drop-down of the first fixture page, on screen.
    QComboBox* style_range_combo() {
        window.notebook()->setCurrentWidget(window.live_tab());
        window.fixture_tabs()->setCurrentIndex(0);
        OperatorFixture* page = window.findChild<LivePages*>()->operator_views[0];
        const std::vector<QWidget*> controls = page->controls_for("group");
        EXPECT_FALSE(controls.empty());
        auto* slider = controls.empty() ? nullptr : qobject_cast<BoundedRangeSlider*>(controls.front());
        return slider ? slider->combo() : nullptr;
    }

    // A key typed while a list or menu is open, delivered as the window system does: to
    // the popup's own window, which grabs the keyboard; Qt hands it to the popup's focus.
    static void key_to_open_popup(Qt::Key key) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->windowHandle(), nullptr);
        QTest::keyClick(popup->windowHandle(), key);
    }

    testing::ArtNetReceiver receiver;
    MainWindow window{*app};
};

TEST_F(HotkeysTest, F5ASpaceF6DriveTheOutputWhicheverControlHasFocus) {
    QSpinBox* spin = window.grand_spin();
    QTest::keyClick(spin, Qt::Key_F5);
    EXPECT_TRUE(app->output.running());
    EXPECT_EQ(style_of(window.toolbar_send_label()), "SendBlackout.TLabel");
    EXPECT_EQ(style_of(window.connect_btn()), "ConnectActive.TButton");
    EXPECT_EQ(style_of(window.disconnect_btn()), "DisconnectReady.TButton");
    scheduler.advance_ms(0);
    EXPECT_EQ(masters(1), std::vector<int>{0});  // connected but disarmed: dark

    QTest::keyClick(spin, Qt::Key_A);
    EXPECT_TRUE(app->output.armed().get());
    EXPECT_EQ(window.arm_btn()->text(), "LASER ARMED\nOutput enabled");
    scheduler.advance_ms(1010);
    EXPECT_EQ(masters(2).back(), 70);  // ramped in to the default look's master
    EXPECT_EQ(window.toolbar_send_label()->text(), "SENDING LIVE");
    EXPECT_EQ(style_of(window.toolbar_send_label()), "SendLive.TLabel");

    // Space on the Disconnect button panics and does not press the button.
    QPushButton* disconnect = window.disconnect_btn();
    QSignalSpy clicks(disconnect, &QPushButton::clicked);
    QTest::keyClick(disconnect, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_TRUE(app->output.blackout().get());
    EXPECT_TRUE(app->output.running());
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
    for (int master : masters(5)) EXPECT_EQ(master, 0);
    scheduler.advance_ms(125);  // the panic's burst holds the stream this long
    masters(0);

    QTest::keyClick(window.grand_vertical(), Qt::Key_F6);
    EXPECT_FALSE(app->output.running());
    EXPECT_EQ(window.toolbar_send_label()->text(), "NOT SENDING");
    EXPECT_EQ(style_of(window.toolbar_send_label()), "SendStopped.TLabel");
    EXPECT_EQ(style_of(window.connect_btn()), "ConnectReady.TButton");
    scheduler.advance_ms(125);
    EXPECT_EQ(masters(5).size(), 5u);
}

TEST_F(HotkeysTest, SpaceOnAComboBoxPanicsWithoutOpeningIt) {
    QTest::keyClick(window.grand_spin(), Qt::Key_A);
    QComboBox* combo = window.top_color_control()->combo();
    QTest::keyClick(combo, Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_FALSE(combo->view()->isVisible());
}

TEST_F(HotkeysTest, SpaceInAnOpenDropDownListPanicsAndClosesIt) {
    QComboBox* combo = style_range_combo();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isVisible());
    const int chosen = combo->currentIndex();
    QTest::keyClick(window.grand_spin(), Qt::Key_A);
    ASSERT_TRUE(app->output.armed().get());
    ASSERT_FALSE(app->output.blackout().get());

    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    key_to_open_popup(Qt::Key_A);  // letters still pick entries: no arming from a list
    EXPECT_TRUE(app->output.armed().get());
    key_to_open_popup(Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_TRUE(app->output.blackout().get());
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), chosen);
}

TEST_F(HotkeysTest, SpaceInAnOpenMenuPanicsAndClosesIt) {
    auto* field = new QLineEdit(window.cue_builder_tab());
    window.cue_builder_tab()->layout()->addWidget(field);
    struct Case {
        const char* name;
        std::function<QMenu*()> open;
    };
    const Case cases[] = {
        {"menu bar",
         [&] {
             QMenu* file = window.menu("File");
             file->popup(window.menuBar()->mapToGlobal(QPoint(0, window.menuBar()->height())));
             return file;
         }},
        {"sub-menu",
         [&] {
             QMenu* file = window.menu("File");
             QMenu* more = file->addMenu("More");
             more->addAction("Entry");
             file->popup(window.mapToGlobal(QPoint(0, 0)));
             more->popup(window.mapToGlobal(QPoint(40, 40)));
             return more;
         }},
        // Its own context menu: a menu over a text field is not typing.
        {"context menu of a text field",
         [&] {
             QMenu* context = field->createStandardContextMenu();
             context->setAttribute(Qt::WA_DeleteOnClose);
             context->popup(field->mapToGlobal(QPoint(2, 2)));
             return context;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!app->output.armed().get()) QTest::keyClick(window.grand_spin(), Qt::Key_A);
        ASSERT_TRUE(app->output.armed().get());
        QPointer<QMenu> menu = c.open();
        ASSERT_TRUE(menu->isVisible());
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        key_to_open_popup(Qt::Key_Space);
        EXPECT_FALSE(app->output.armed().get());
        EXPECT_TRUE(app->output.blackout().get());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(!menu || !menu->isVisible());
        while (QWidget* left_open = QApplication::activePopupWidget()) left_open->close();
    }
}

TEST_F(HotkeysTest, ShiftAArmsAndSpaceInASpinBoxPanics) {
    QTest::keyClick(window.grand_spin(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(app->output.armed().get());
    QTest::keyClick(window.grand_spin(), Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
    EXPECT_EQ(window.grand_spin()->value(), 255);
}

TEST_F(HotkeysTest, TypingInATextFieldOnlyTypes) {
    auto* name = new QLineEdit(window.cue_builder_tab());
    window.cue_builder_tab()->layout()->addWidget(name);
    const std::string before = app->status.get();
    QTest::keyClicks(name, "a Space A");
    EXPECT_EQ(name->text(), "a Space A");
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_EQ(app->status.get(), before);
    QTest::keyClick(name, Qt::Key_F5);  // F5 types nothing, so it still connects
    EXPECT_TRUE(app->output.running());

    name->setReadOnly(true);  // nothing to type into: the keys act again
    QTest::keyClick(name, Qt::Key_A);
    EXPECT_TRUE(app->output.armed().get());
}

TEST_F(HotkeysTest, PopoutsKeepTheirKeys) {
    QWidget* popout = window.popouts().make_popout("MIDI Debug", "980x520", "midi_debug");
    ASSERT_TRUE(popout);
    auto* button = new QPushButton("Pop", popout);
    popout->show();
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::keyClick(button, Qt::Key_A);
    QTest::keyClick(button, Qt::Key_F5);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_FALSE(app->output.running());
    EXPECT_EQ(clicks.count(), 1);  // Space presses the pop-out's own button

    // So do the lists that open from its controls.
    QTest::keyClick(window.grand_spin(), Qt::Key_A);
    auto* combo = new QComboBox(popout);
    combo->addItems({"One", "Two"});
    combo->show();
    combo->showPopup();
    ASSERT_EQ(QApplication::activePopupWidget(), combo->view()->window());
    key_to_open_popup(Qt::Key_Space);
    EXPECT_TRUE(app->output.armed().get());
    EXPECT_FALSE(app->output.blackout().get());
    combo->hidePopup();
    popout->close();
}

TEST(TakesTypedText, OnlyEditableTextFields) {
    testing::qt_app();
    QLineEdit line;
    QSpinBox spin;
    QPushButton button;
    EXPECT_TRUE(takes_typed_text(&line));
    EXPECT_FALSE(takes_typed_text(spin.findChild<QLineEdit*>()));
    EXPECT_FALSE(takes_typed_text(&spin));
    EXPECT_FALSE(takes_typed_text(&button));
    line.setReadOnly(true);
    EXPECT_FALSE(takes_typed_text(&line));
}

}  // namespace
}  // namespace orvane
