/*
 * Checks the operator's page of a fixture in two settings: four pages stacked in a plain host
 * widget, and the whole main window for what needs its menu, toolbar or popouts. Channel edits are
 * followed from the controls into the fixtures and back, while settings shared by the app, such as
 * audio gain and Sound Random, must show on all four pages. The text boxes are read after a
 * refresh call, and their lines are compared by position. The window tests fire the built-in looks
 * and toggle the shared configuration window.
 */
#include "ui/live/operator_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/mini_slider.h"
#include "ui/widgets/styles.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class OperatorFixtureTest : public testing::UiTest {
protected:
    // The host owns the pages through Qt's parent relation, so the array holds borrowed pointers.
    // Page i shows fixture i, which lets the tests use one index for both.
    OperatorFixtureTest() {
        auto* layout = new QVBoxLayout(&host);
        for (int i = 0; i < 4; ++i) {
            pages[i] = new OperatorFixture(&host, *app, fixture(i));
            layout->addWidget(pages[i]);
        }
        host.resize(1600, 3200);
        host.show();
    }

    // A channel key can have several controls on a page, so the wanted widget type picks among
    // them. The first match wins, and null comes back when none has that type.
    template <class W>
    W* control(int page, const std::string& key) {
        for (QWidget* widget : pages[page]->controls_for(key)) {
            if (auto* typed = qobject_cast<W*>(widget)) return typed;
        }
        return nullptr;
    }

    // The text must match exactly. The first match is returned, or null if the page has no such
    // button.
    QPushButton* button(int page, const QString& text) {
        for (auto* b : pages[page]->findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }

    // Blank lines are kept by the split, so the size of the result counts them too, and an empty
    // box gives one empty string.
    static std::vector<std::string> lines(const QPlainTextEdit* box) {
        std::vector<std::string> out;
        for (const QString& line : box->toPlainText().split('\n')) out.push_back(line.toStdString());
        return out;
    }

    QWidget host;
    std::array<OperatorFixture*, 4> pages{};
};

// Three kinds of input are tried against the lock: a click near the left end, a Shift+Right step
// and the End key. Channel, slider and shown text must all remain at 127.
TEST_F(OperatorFixtureTest, ALockedXPositionSliderSpringsBack) {
    MiniSlider* x = control<MiniSlider>(1, "x_pos");
    ASSERT_NE(x, nullptr);
    fixture(1).lock_x.set(true);
    QTest::mouseClick(x->scale(), Qt::LeftButton, {}, QPoint(8, x->scale()->height() / 2));
    QTest::keyClick(x->scale(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(x->scale(), Qt::Key_End);
    EXPECT_EQ(fixture(1).get("x_pos"), 127);
    EXPECT_EQ(x->value(), 127);
    EXPECT_EQ(x->value_text(), "127");

    fixture(1).lock_x.set(false);
    // With the lock off, the same key takes one step of 10, from 127 to 137, which shows that the
    // lock had stopped it before.
    QTest::keyClick(x->scale(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(fixture(1).get("x_pos"), 137);
}

TEST_F(OperatorFixtureTest, SlidersCarryTheChannelBothWaysWithItsModeText) {
    MiniSlider* size = control<MiniSlider>(0, "size");
    QTest::mouseClick(size->scale(), Qt::LeftButton, {}, QPoint(4, size->scale()->height() / 2));
    // Home goes to the lower end of the scale, which makes the expected value exact whatever the
    // click before it set.
    QTest::keyClick(size->scale(), Qt::Key_Home);
    EXPECT_EQ(fixture(0).get("size"), 0);
    fixture(0).set("size", 255);
    EXPECT_EQ(size->value(), 255);
    EXPECT_EQ(size->mode_text().toStdString(), fixture(0).mode_text("size"));
    EXPECT_EQ(fixture(2).get("size"), 85);  // the other pages' fixtures stay
}

// The slider counts in hundredths of the gain: 150 stands for 1.5, and a gain of -0.25 must come
// back as -25, so the range has to reach below zero.
TEST_F(OperatorFixtureTest, TheAudioSliderOfOnePageMovesTheOtherThree) {
    EXPECT_EQ(pages[0]->audio_value_label->text(), "1.02x");
    QSlider* audio = pages[2]->audio_slider;
    QTest::mouseClick(audio, Qt::LeftButton, {}, QPoint(4, audio->height() / 2));
    audio->setValue(150);
    EXPECT_DOUBLE_EQ(app->audio.master_audio_gain.get(), 1.5);
    for (OperatorFixture* page : pages) {
        EXPECT_EQ(page->audio_slider->value(), 150);
        EXPECT_EQ(page->audio_value_label->text(), "1.50x");
    }
    app->audio.master_audio_gain.set(-0.25);  // set elsewhere (MIDI, the settings window)
    for (OperatorFixture* page : pages) EXPECT_EQ(page->audio_slider->value(), -25);
}

// The control exists on the page even though the fixture has no gradient channel in this mode.
// Mouse, key, direct value, combo box and range centre are all tried, and the snapshot taken
// beforehand proves that no other channel was written instead. The slider has to return to 0.
TEST_F(OperatorFixtureTest, TheGradientControlChangesNothingIn16Ch) {
    ASSERT_FALSE(fixture(0).has("gradient"));
    BoundedRangeSlider* gradient = control<BoundedRangeSlider>(0, "gradient");
    ASSERT_NE(gradient, nullptr);
    const Json before = fixture(0).values_by_key();
    QTest::mouseClick(gradient->scale(), Qt::LeftButton, {}, QPoint(4, gradient->scale()->height() / 2));
    QTest::keyClick(gradient->scale(), Qt::Key_Right, Qt::ShiftModifier);
    gradient->scale()->setValue(gradient->scale()->maximum());
    gradient->combo()->setCurrentIndex(3);
    gradient->apply_range_center();
    EXPECT_EQ(fixture(0).values_by_key(), before);
    EXPECT_EQ(gradient->scale()->value(), 0);
    EXPECT_EQ(gradient->value_text(), "0");
}

TEST_F(OperatorFixtureTest, StatusBoxShowsStyleAndSlotBesideTheModeTexts) {
    fixture(0).set("group", 130);
    fixture(0).set("graphic", 12);
    pages[0]->refresh();
    const auto status = lines(pages[0]->info_text);
    // Spacing is part of these expectations: names fill 15 columns, and short values are padded so
    // that the mode texts line up.
    ASSERT_EQ(status.size(), 13u);
    EXPECT_EQ(status[0], "Pattern Group  130 [S5]  " + fixture(0).mode_text("group"));
    EXPECT_EQ(status[1], "Pattern #      12 [Slot 2]  " + fixture(0).mode_text("graphic"));
    EXPECT_EQ(status[2], "Size           85    " + fixture(0).mode_text("size"));
    EXPECT_EQ(status[12], "Strobe         0     " + fixture(0).mode_text("strobe"));
    EXPECT_TRUE(pages[0]->info_text->isReadOnly());
}

// Walks the output through three states in the order they build on each other: not started,
// started but disarmed, then armed with a look fired. Starting alone gives dark frames, so the DMX
// line changes to BLACKOUT while the last line still reads DISARMED.
TEST_F(OperatorFixtureTest, OutputBoxReadsStoppedOrBlackoutAndDisarmedWhileDisarmed) {
    testing::ArtNetReceiver receiver;
    // The port is set before the output starts, so the frames go to the local receiver.
    app->output.sender.port = receiver.port();
    pages[0]->refresh_output_boxes();
    auto output = lines(pages[0]->out_text);
    ASSERT_EQ(output.size(), 6u);
    EXPECT_EQ(output[0], "Universe      0");
    EXPECT_EQ(output[3], "DMX FPS       30");
    EXPECT_EQ(output[4], "DMX Out       STOPPED");
    EXPECT_EQ(output[5], "Blackout      DISARMED");

    app->output.start_output();
    pages[0]->refresh_output_boxes();
    output = lines(pages[0]->out_text);
    EXPECT_EQ(output[4], "DMX Out       BLACKOUT") << "running: dark frames go out";
    EXPECT_EQ(output[5], "Blackout      DISARMED");

    app->output.toggle_arm();
    app->looks.cue_static();  // clears blackout while armed and running
    pages[0]->refresh_output_boxes();
    output = lines(pages[0]->out_text);
    EXPECT_EQ(output[4], "DMX Out       LIVE");
    EXPECT_EQ(output[5], "Blackout      CLEAR");
    // Stopped here because the receiver is local to this test and goes away before the app does.
    app->output.stop_output();
}

// Fixture 3 is moved but the box of page 3, which belongs to fixture 4, is read: each page lists
// the whole patch. One heading and four fixtures make the five lines.
TEST_F(OperatorFixtureTest, PatchBoxListsEveryFixture) {
    fixture(2).start_var.set(300);
    pages[3]->refresh_output_boxes();
    const auto patch = lines(pages[3]->patch_text);
    ASSERT_EQ(patch.size(), 5u);
    EXPECT_EQ(patch[0], "#  Name        Start   Channels  Profile");
    EXPECT_EQ(patch[1], "1  Fixture 1   1       16        16CH");
    EXPECT_EQ(patch[3], "3  Fixture 3   300     16        16CH");
}

// The same click is made with learn mode on and then off. The first must only set the target,
// whose number is the zero-based fixture index; the second proves that the button does black out
// the fixture when learning is off.
TEST_F(OperatorFixtureTest, LearnModeClickOnBlackoutArmsLearningAndLeavesTheFixture) {
    const Json before = fixture(2).values_by_key();
    app->midi.midi_learn_pick_mode.set(true);
    QTest::mouseClick(button(2, "Blackout"), Qt::LeftButton);
    EXPECT_EQ(app->midi.midi_learn_target, "action:fixture_blackout_2");
    EXPECT_EQ(fixture(2).values_by_key(), before);

    app->midi.midi_learn_pick_mode.set(false);
    QTest::mouseClick(button(2, "Blackout"), Qt::LeftButton);
    EXPECT_EQ(fixture(2).get("master"), 0);
    EXPECT_EQ(fixture(2).get("size"), 0);
}

TEST_F(OperatorFixtureTest, RandomButtonFiresTheRandomLookOnEveryFixture) {
    // Starting from 200 makes the check meaningful: a result below 100 cannot be left over, so the
    // look must have written the group of every fixture. The drawn value varies, hence a bound
    // instead of an exact number.
    for (int i = 0; i < 4; ++i) fixture(i).set("group", 200);
    QTest::mouseClick(button(1, "Random"), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) EXPECT_LT(fixture(i).get("group"), 100) << i;
    EXPECT_EQ(app->status.get(), "Cue: Random Main Style + Pattern + FX/Motion Arm output to send live.");
}

TEST_F(OperatorFixtureTest, SoundRandomButtonFlipsTheSwitchAndEveryPageShowsIt) {
    EXPECT_EQ(style_of(pages[0]->random_sound_button), "SoundRandomOff.TButton");
    QTest::mouseClick(pages[1]->random_sound_button, Qt::LeftButton);
    EXPECT_TRUE(app->sound.randomize_effect_sound.get());
    EXPECT_EQ(app->status.get(), "Sound Random ON (audio peak trigger).");
    for (OperatorFixture* page : pages) {
        EXPECT_EQ(style_of(page->random_sound_button), "SoundRandomOn.TButton");
        // The caption stays the same in both states; the style alone tells on from off.
        EXPECT_EQ(page->random_sound_button->text(), "Sound Random");
    }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

using LiveWindowTest = testing::UiTest;

TEST_F(LiveWindowTest, ShowMenuAndToolbarFireTheBuiltInLooks) {
    MainWindow window(*app);
    window.show();
    struct Case {
        QString entry;
        const char* key;
        std::array<int, 4> want;
    };
    // The four numbers are the values expected on fixtures 1 to 4, since some looks give each
    // fixture its own.
    const std::vector<Case> cases = {{"Test Card", "graphic", {196, 196, 196, 196}},
                                     {"Cross Color", "color", {22, 17, 12, 32}},
                                     {"Blue Test", "color", {12, 12, 12, 12}},
                                     {"Slow Orbit", "rot_center", {132, 198, 132, 198}},
                                     {"Static All", "graphic", {0, 0, 0, 0}}};
    QMenu* show = window.menu("Show");
    for (const Case& c : cases) {
        QAction* entry = nullptr;
        for (QAction* action : show->actions()) {
            if (action->text() == c.entry) entry = action;
        }
        ASSERT_NE(entry, nullptr) << c.entry.toStdString();
        EXPECT_TRUE(entry->isEnabled());
        // No expected value is 100, so a look that failed to write its channel would be noticed
        // even where an earlier case had already set it.
        for (int i = 0; i < 4; ++i) fixture(i).set(c.key, 100);
        entry->trigger();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(fixture(i).get(c.key), c.want[i]) << c.entry.toStdString() << i;
    }

    // The toolbar's Test Card and the show strip's Static All run the same looks.
    const auto click = [&](const QString& text) {
        for (QPushButton* b : window.findChildren<QPushButton*>()) {
            // Buttons sitting directly on a fixture page are passed over, so that the click lands
            // on the window's own button of that name.
            if (b->text() == text && !qobject_cast<OperatorFixture*>(b->parentWidget())) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        }
        return false;
    };
    // The last case above left graphic at 0, so 196 here can come only from this click.
    ASSERT_TRUE(click("Test Card"));
    EXPECT_EQ(fixture(2).get("graphic"), 196);
    EXPECT_EQ(app->status.get(), "Cue: Basic Geometry 2 Test Card (Slot 49) Arm output to send live.");
    ASSERT_TRUE(click("Static All"));
    EXPECT_EQ(fixture(2).get("graphic"), 0);
    EXPECT_EQ(app->status.get(), "Cue: Static All Arm output to send live.");
}

// Opening from the first page and closing from the last shows that the pages share one window; if
// each had its own, the second press would leave the first one open.
TEST_F(LiveWindowTest, FixtureConfigButtonOfEveryPageTogglesTheOneWindow) {
    MainWindow window(*app);
    window.show();
    auto pages = window.findChildren<OperatorFixture*>();
    ASSERT_EQ(pages.size(), 4);
    const auto press = [](OperatorFixture* page) {
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (b->text() == "Fixture Config") QTest::mouseClick(b, Qt::LeftButton);
        }
    };
    press(pages[0]);
    EXPECT_NE(window.popouts().find("fixture_tools"), nullptr);
    press(pages[3]);
    QApplication::processEvents();
    EXPECT_EQ(window.popouts().find("fixture_tools"), nullptr);
}

}  // namespace
}  // namespace orvane
