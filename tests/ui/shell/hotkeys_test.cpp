/*
 * Types keys into the main window, its popouts, open lists, menus and modal boxes, and checks what
 * they do to the output: F5 starts it, F6 stops it, A toggles the arming, and Space disarms and
 * blacks out. The results are read back from the app's state, the toolbar's widgets and, in the
 * first test, the frames that reach a receiver. Some keys go straight to a widget, others to a
 * window's handle, so that Qt's own focus and popup handling decides who gets them. An editable
 * text field is the exception: there A and Space are typed, until Escape takes the focus away or
 * the field turns read-only.
 */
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
#include <QTimer>
#include <functional>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/live/live_pages.h"
#include "ui/live/operator_fixture.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/shell/main_window.h"
#include "ui/shell/top_color_mode_control.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// The window is a member built from the app, so both exist before the constructor body points the
// sender at the receiver's port. That has to happen before a test presses F5 and frames start to
// flow.
class HotkeysTest : public testing::UiTest {
protected:
    HotkeysTest() {
        app->output.sender.port = receiver.port();
        // A child of a hidden window never counts as visible, so the visibility checks in the
        // tests need the main window on screen.
        window.show();
    }

    // The master slot of fixture 1 in each frame that arrived.
    std::vector<int> masters(std::size_t at_least) {
        std::vector<int> out;
        // Slot 0 of the data is the first channel. at() throws on an empty frame instead of
        // reading past its end.
        for (const auto& frame : receiver.receive(at_least)) out.push_back(frame.data.at(0));
        return out;
    }

    // The Style Range drop-down of the first fixture page, on screen.
    QComboBox* style_range_combo() {
        // A tab widget hides the pages that are not in front, so both the outer tab and the
        // fixture's own tab are picked before the combo can be visible.
        window.notebook()->setCurrentWidget(window.live_tab());
        window.fixture_tabs()->setCurrentIndex(0);
        OperatorFixture* page = window.findChild<LivePages*>()->operator_views[0];
        const std::vector<QWidget*> controls = page->controls_for("group");
        // An ASSERT cannot be used in a function that returns a value. The failure is recorded
        // here, and the null returned below lets the caller stop the test.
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
        // Clicking on the window handle rather than the widget sends the key through Qt's popup
        // handling, which is the path under test.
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
    // Advancing by nothing runs what is already due, so exactly one frame is expected after the
    // connection.
    scheduler.advance_ms(0);
    EXPECT_EQ(masters(1), std::vector<int>{0});  // connected but disarmed: dark

    QTest::keyClick(spin, Qt::Key_A);
    EXPECT_TRUE(app->output.armed().get());
    EXPECT_EQ(window.arm_btn()->text(), "LASER ARMED\nOutput enabled");
    scheduler.advance_ms(1010);
    // The frames of the ramp may carry lower values on the way up, so only the last one is
    // compared.
    EXPECT_EQ(masters(2).back(), 70);  // ramped in to the default look's master
    EXPECT_EQ(window.toolbar_send_label()->text(), "SENDING LIVE");
    EXPECT_EQ(style_of(window.toolbar_send_label()), "SendLive.TLabel");

    // Space on the Disconnect button panics and does not press the button.
    QPushButton* disconnect = window.disconnect_btn();
    // Qt presses a focused button on Space by itself. The spy has to be in place before the key to
    // show that this did not happen.
    QSignalSpy clicks(disconnect, &QPushButton::clicked);
    QTest::keyClick(disconnect, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_TRUE(app->output.blackout().get());
    // A panic does not stop the stream: the output keeps running and sends dark frames, with 0 in
    // the master slot.
    EXPECT_TRUE(app->output.running());
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
    for (int master : masters(5)) EXPECT_EQ(master, 0);
    scheduler.advance_ms(125);  // the panic's burst holds the stream this long
    // The frames of the burst are taken and dropped here, so that they do not count among those
    // expected after F6.
    masters(0);

    QTest::keyClick(window.grand_vertical(), Qt::Key_F6);
    EXPECT_FALSE(app->output.running());
    EXPECT_EQ(window.toolbar_send_label()->text(), "NOT SENDING");
    EXPECT_EQ(style_of(window.toolbar_send_label()), "SendStopped.TLabel");
    EXPECT_EQ(style_of(window.connect_btn()), "ConnectReady.TButton");
    // Stopping is followed by a last run of frames: running() is false at once, yet exactly five
    // frames are expected by the time the clock has moved 125 ms.
    scheduler.advance_ms(125);
    EXPECT_EQ(masters(5).size(), 5u);
}

TEST_F(HotkeysTest, SpaceOnAComboBoxPanicsWithoutOpeningIt) {
    // Arming first gives the panic something to undo; a console that was never armed would pass
    // the check below without it.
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
    // Keys in an open list can move its selection, as Qt searches the entries by typed letters.
    // The index is kept to show that neither A nor Space changed the choice.
    const int chosen = combo->currentIndex();
    QTest::keyClick(window.grand_spin(), Qt::Key_A);
    ASSERT_TRUE(app->output.armed().get());
    // Blackout has to be off here, so that finding it on at the end can be put down to the panic.
    ASSERT_FALSE(app->output.blackout().get());

    // "a" in an open list arms or disarms like anywhere else, and closes the list.
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    key_to_open_popup(Qt::Key_A);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(combo->currentIndex(), chosen);
    // A is a toggle and the press in the list has just disarmed, so another press is needed to be
    // armed again before Space is tried.
    QTest::keyClick(window.grand_spin(), Qt::Key_A);
    ASSERT_TRUE(app->output.armed().get());
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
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
    // Each opener returns the menu that opened last, which is the one that should receive the key.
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
             // The parent menu opens before its sub-menu, so two popups are open at once and the
             // sub-menu is the active one.
             file->popup(window.mapToGlobal(QPoint(0, 0)));
             more->popup(window.mapToGlobal(QPoint(40, 40)));
             return more;
         }},
        // Its own context menu: a menu over a text field is not typing.
        {"context menu of a text field",
         [&] {
             QMenu* context = field->createStandardContextMenu();
             // The caller owns a standard context menu. With this attribute it deletes itself when
             // it closes, which the loop below has to allow for.
             context->setAttribute(Qt::WA_DeleteOnClose);
             context->popup(field->mapToGlobal(QPoint(2, 2)));
             return context;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A is pressed only when disarmed, since on an armed output it would disarm.
        if (!app->output.armed().get()) QTest::keyClick(window.grand_spin(), Qt::Key_A);
        ASSERT_TRUE(app->output.armed().get());
        // The guarded pointer turns null if closing the menu deletes it, where a plain pointer
        // would dangle in the check below.
        QPointer<QMenu> menu = c.open();
        ASSERT_TRUE(menu->isVisible());
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        key_to_open_popup(Qt::Key_Space);
        EXPECT_FALSE(app->output.armed().get());
        EXPECT_TRUE(app->output.blackout().get());
        // No active popup at all means that the whole chain has closed: for the sub-menu case the
        // File menu has to be gone too.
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
    // The key acts on the output alone: the number in the spin box stays as it was.
    EXPECT_EQ(window.grand_spin()->value(), 255);
}

TEST_F(HotkeysTest, TypingInATextFieldOnlyTypes) {
    auto* name = new QLineEdit(window.cue_builder_tab());
    window.cue_builder_tab()->layout()->addWidget(name);
    const std::string before = app->status.get();
    // The text holds three letters A and two spaces. If they acted as hotkeys, the order would be
    // arm, panic, arm, panic, arm, and the output would end up armed, which the check below would
    // catch.
    QTest::keyClicks(name, "a Space A");
    EXPECT_EQ(name->text(), "a Space A");
    EXPECT_FALSE(app->output.armed().get());
    // A panic would also have left its message here, so an unchanged status rules out one that a
    // later key covered up.
    EXPECT_EQ(app->status.get(), before);
    QTest::keyClick(name, Qt::Key_F5);  // F5 types nothing, so it still connects
    EXPECT_TRUE(app->output.running());

    name->setReadOnly(true);  // nothing to type into: the keys act again
    QTest::keyClick(name, Qt::Key_A);
    EXPECT_TRUE(app->output.armed().get());
}

// Every window of the console, and the keys typed in it as the window system delivers
// them: to the window, which hands them to its focus.
TEST_F(HotkeysTest, EveryWindowTakesSpaceAndA) {
    struct Case {
        Command open;
        const char* key;
    };
    const Case cases[] = {
        {Command::open_cue_player, "cue_player"},
        {Command::open_midi_config, "midi_config"},
        {Command::open_midi_debug, "midi_debug"},
        {Command::open_settings, "settings"},
        {Command::open_fixture_config, "fixture_tools"},
        {Command::open_about, "about"},
        {Command::open_load_main_config, "load_main_config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        window.commands().run(c.open);
        QWidget* popout = window.popouts().find(c.key);
        ASSERT_NE(popout, nullptr);
        ASSERT_TRUE(popout->isVisible());
        popout->activateWindow();
        // The activation is handled before the focus is read, as the next steps depend on which
        // widget holds it.
        QApplication::processEvents();
        // A window that opens with the focus in a text field gives it up on Escape.
        if (takes_typed_text(popout->focusWidget())) QTest::keyClick(popout->windowHandle(), Qt::Key_Escape);
        // With the focus still in a text field, A and Space would be typed and the checks below
        // would say nothing about the window.
        ASSERT_FALSE(takes_typed_text(popout->focusWidget()));
        // Escape closes many dialogs, so the window has to prove that it is still there before it
        // gets more keys.
        ASSERT_TRUE(popout->isVisible());
        QTest::keyClick(popout->windowHandle(), Qt::Key_A);
        EXPECT_TRUE(app->output.armed().get());
        QTest::keyClick(popout->windowHandle(), Qt::Key_Space);
        EXPECT_FALSE(app->output.armed().get());
        EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
        QTest::keyClick(popout->windowHandle(), Qt::Key_F5);
        EXPECT_TRUE(app->output.running());
        // F6 leaves the output stopped and Space has left it disarmed, so the next window starts
        // from the same state and its first A arms again.
        QTest::keyClick(popout->windowHandle(), Qt::Key_F6);
        EXPECT_FALSE(app->output.running());
        // A window that is not a Popout gives null here and is left open.
        if (auto* closing = qobject_cast<Popout*>(popout)) closing->close_for_good();
    }
}

// A button of another window never sees Space: the panic takes it.
TEST_F(HotkeysTest, SpaceOnAPopoutsButtonPanicsWithoutPressingIt) {
    QWidget* popout = window.popouts().make_popout("MIDI Debug", "980x520", "midi_debug");
    ASSERT_TRUE(popout);
    auto* button = new QPushButton("Pop", popout);
    popout->show();
    // The key goes to the window, which passes it to its focus. Without this line Space might
    // never come near the button, and the zero clicks would prove little.
    button->setFocus();
    QSignalSpy clicks(button, &QPushButton::clicked);
    QTest::keyClick(popout->windowHandle(), Qt::Key_A);
    EXPECT_TRUE(app->output.armed().get());
    QTest::keyClick(popout->windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_EQ(clicks.count(), 0);

    // Nor does a list that opens from its controls keep the keys.
    QTest::keyClick(popout->windowHandle(), Qt::Key_A);
    auto* combo = new QComboBox(popout);
    combo->addItems({"One", "Two"});
    combo->show();
    combo->showPopup();
    // The list of a combo box lives in a window of its own, apart from the popout, so it is a
    // further place where keys could get stuck.
    ASSERT_EQ(QApplication::activePopupWidget(), combo->view()->window());
    key_to_open_popup(Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_TRUE(app->output.blackout().get());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    popout->close();
}

// A message box or an input dialog runs its own loop until it is answered: the keys act
// meanwhile, and the box stays open for its answer.
TEST_F(HotkeysTest, MessageBoxesAndInputDialogsTakeSpaceAndA) {
    QtDialogs boxes;
    boxes.set_parent(&window);
    struct Case {
        const char* what;
        bool text_field;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"message box", false, [&] { boxes.error("Load Playlist", "File too large."); }},
        {"question", false, [&] { boxes.ask_yes_no("Delete", "Delete the cue?"); }},
        {"number", false, [&] { boxes.ask_number("Edit Time", "Step time (ms):", 1500, 100, 60000); }},
        {"text", true, [&] { boxes.ask_text("Add Cue", "Cue name:", "Intro"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the text case writes typed, so it starts as true for the others. The armed and
        // panicked flags start as false, so a callback that never runs or ends early fails the
        // test.
        bool typed = true, armed_in_box = false, panicked_in_box = false, still_open = false;
        // The timer is set before the box opens because show does not return until the box is
        // answered. It fires inside the box's own loop, while the locals captured by reference are
        // still alive.
        QTimer::singleShot(0, &window, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            if (c.text_field) {
                // Typing into its field types; Escape leaves the field and the box stays.
                QTest::keyClick(box->windowHandle(), Qt::Key_A);
                // Not being armed after A means that the field took the letter.
                typed = !app->output.armed().get();
                QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
                still_open = box->isVisible() && QApplication::activeModalWidget() == box;
            }
            QTest::keyClick(box->windowHandle(), Qt::Key_A);
            armed_in_box = app->output.armed().get();
            QTest::keyClick(box->windowHandle(), Qt::Key_Space);
            panicked_in_box = !app->output.armed().get() && app->status.get() == "PANIC BLACKOUT — DISARMED.";
            // Closing the box ends its loop, which lets the call to show below return.
            box->close();
        });
        c.show();
        EXPECT_TRUE(typed);
        EXPECT_TRUE(armed_in_box);
        EXPECT_TRUE(panicked_in_box);
        // The flag is set in the text case alone and stays false for the others, so it has to
        // equal text_field.
        EXPECT_EQ(still_open, c.text_field);
    }
}

TEST_F(HotkeysTest, EscapeInATextFieldLeavesItSoTheNextSpacePanics) {
    QWidget* popout = window.popouts().make_popout("Names", "600x300", "names");
    auto* field = new QLineEdit(popout);
    popout->show();
    popout->activateWindow();
    field->setFocus();
    QTest::keyClick(popout->windowHandle(), Qt::Key_A);
    QTest::keyClick(popout->windowHandle(), Qt::Key_Space);
    // Both keys arrive as text, the space included, and the output stays disarmed.
    EXPECT_EQ(field->text(), "a ");
    EXPECT_FALSE(app->output.armed().get());
    QTest::keyClick(popout->windowHandle(), Qt::Key_Escape);
    // Escape takes the focus from the field but leaves the popout open, so the same two keys now
    // arm and panic.
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(popout->isVisible());
    QTest::keyClick(popout->windowHandle(), Qt::Key_A);
    EXPECT_TRUE(app->output.armed().get());
    QTest::keyClick(popout->windowHandle(), Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    // The text is the same as before Escape: the later A and Space were not typed as well.
    EXPECT_EQ(field->text(), "a ");
    popout->close();
}

TEST(TakesTypedText, OnlyEditableTextFields) {
    // No fixture is used here, and widgets cannot be built before there is an application object.
    testing::qt_app();
    QLineEdit line;
    QSpinBox spin;
    QPushButton button;
    EXPECT_TRUE(takes_typed_text(&line));
    // A spin box edits through an inner QLineEdit, which is told apart from a free-standing one.
    // This is why A and Space still act while a number field has the focus.
    EXPECT_FALSE(takes_typed_text(spin.findChild<QLineEdit*>()));
    EXPECT_FALSE(takes_typed_text(&spin));
    EXPECT_FALSE(takes_typed_text(&button));
    line.setReadOnly(true);
    EXPECT_FALSE(takes_typed_text(&line));
}

}  // namespace
}  // namespace orvane
