/*
 * Exercises the settings window through its real pages, with a fake audio backend, a scheduler
 * whose time is moved by hand, and Art-Net peers on the local machine. Tests open the window by
 * the same command as the operator, act on its widgets, advance the time so that its timers fire,
 * and compare the widgets with the app's own values. Three rules run through them: showing a value
 * must not write it back, closing must leave no timer or callback that touches freed widgets, and
 * refused input must leave the setting as it was.
 */
#include "ui/settings/settings_window.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "audio/fake_audio_backend.h"
#include "console/app.h"
#include "support/artnet_receiver.h"
#include "support/artnet_test_node.h"
#include "ui/host/popouts.h"
#include "ui/settings/settings_diagnostics_page.h"
#include "ui/settings/settings_general_page.h"
#include "ui/settings/settings_sound_page.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

class SettingsWindowTest : public testing::UiTest {
protected:
    SettingsWindowTest() {
        auto fake = std::make_unique<testing::FakeAudioBackend>();
        fake->devices = {{0, "Line In", 2}};
        // The plain pointer is taken before ownership moves to the app. It stays usable for as
        // long as the app keeps this backend.
        audio = fake.get();
        app->audio.use_backend(std::move(fake));
        // Inputs are chosen by a label of index and name, so this one picks the device listed
        // above as 0.
        app->audio.preview_playlist_audio_input.set("0: Line In");
        window.show();
    }

    // Runs a toggling command, so it is meant for a closed window. The result is the settings
    // widget inside the pop-out, or null when there is no pop-out.
    SettingsWindow* open() {
        window.commands().run(Command::open_settings);
        QWidget* popout = window.popouts().find("settings");
        return popout ? popout->findChild<SettingsWindow*>() : nullptr;
    }
    // Does nothing when the window is closed already. The deferred delete is sent at once, so the
    // pages are really gone when this returns.
    void close() {
        if (QWidget* popout = window.popouts().find("settings")) {
            popout->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Passes 40 blocks of 1024 samples, 40960 in all, at one steady level.
    void feed(float amplitude) {
        const std::vector<float> block = testing::level_block(amplitude, 1024);
        for (int i = 0; i < 40; ++i) audio->feed(block);
    }

    testing::FakeAudioBackend* audio = nullptr;
    MainWindow window{*app};
};

TEST_F(SettingsWindowTest, OpensWithFourPagesAndASecondRequestClosesIt) {
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    QWidget* popout = window.popouts().find("settings");
    EXPECT_EQ(popout->windowTitle(), "Orvane Studio Settings / Output");
    EXPECT_EQ(popout->minimumSize(), QSize(640, 400));  // smaller than its pages, which scroll
    QStringList pages;
    for (int i = 0; i < settings->tabs->count(); ++i) pages << settings->tabs->tabText(i);
    EXPECT_EQ(pages, (QStringList{"General", "Random", "Sound", "Diagnostics"}));
    window.commands().run(Command::open_settings);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.popouts().find("settings"), nullptr);
}

TEST_F(SettingsWindowTest, ClosingEndsBothTimersAndNothingTicksAfterwards) {
    scheduler.advance_ms(100);  // what showing the main window asked for
    // The main window may keep timers of its own, so the settings window's two are counted as a
    // difference from this number.
    const std::size_t before = scheduler.pending_timers();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(scheduler.pending_timers(), before + 2);
    scheduler.advance_ms(1000);
    EXPECT_EQ(scheduler.pending_timers(), before + 2) << "each timer re-arms itself once";
    close();
    EXPECT_EQ(scheduler.pending_timers(), before);
    scheduler.advance_ms(2000);  // would touch freed labels if anything were left
    EXPECT_TRUE(app->audio.audio_stream_open()) << "what the meter opened stays open";
}

TEST_F(SettingsWindowTest, MeterShowsLevelColourAndTriggerLamp) {
    // The threshold is set well below the full-scale level fed later, so the lamp has to change
    // from idle to trigger.
    app->playlist.preview_playlist_peak_threshold.set(0.5);
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->sound_page->peak_state->text(), "IDLE");
    EXPECT_EQ(style_of(settings->sound_page->peak_lamp), "PeakIdle.TFrame");
    feed(1.0f);
    // Feeding alone changes no widget; the meter reads the level when its timer fires, which this
    // step brings about.
    scheduler.advance_ms(30);
    const double level = app->audio.read_audio_peak_latest();
    EXPECT_EQ(settings->sound_page->meter_text->text(), QString::number(level, 'f', 2));
    // The full bar is 220 pixels wide, so a level of 0.5 would give 110. The level is read back
    // from the app, as it need not equal the amplitude fed.
    EXPECT_EQ(settings->sound_page->meter_fill->width(), static_cast<int>(std::lround(220 * level)));
    EXPECT_EQ(settings->sound_page->peak_state->text(), "TRIGGER");
    EXPECT_EQ(style_of(settings->sound_page->peak_lamp), "PeakTrigger.TFrame");
    EXPECT_TRUE(
        settings->sound_page->meter_fill->styleSheet().contains(QString::fromUtf8(meter_bar_color(level).data())));
}

TEST_F(SettingsWindowTest, OpeningWritesNothingBack) {
    // The field shows two decimals, so 0.713 appears as 0.71. A write-back on opening or on a
    // refresh would lose the third digit, which the exact comparisons below would catch.
    app->playlist.preview_playlist_peak_threshold.set(0.713);
    app->sound.random_sound_peak_release_s.set(0.131);
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    scheduler.advance_ms(600);
    EXPECT_EQ(app->playlist.preview_playlist_peak_threshold.get(), 0.713);
    EXPECT_EQ(app->sound.random_sound_peak_release_s.get(), 0.131);
    // The operator's own step does write.
    for (QDoubleSpinBox* spin : settings->findChildren<QDoubleSpinBox*>()) {
        // The field is found by its shown value. The step starts from the rounded 0.71, so the
        // setting becomes 0.72 and not 0.723.
        if (spin->value() == 0.71) {
            spin->stepUp();
            break;
        }
    }
    EXPECT_DOUBLE_EQ(app->playlist.preview_playlist_peak_threshold.get(), 0.72);
}

TEST_F(SettingsWindowTest, TheProfileSwitchesOnlyOnTheOperatorsChangeOfIt) {
    // Values no profile reset would leave behind, so a reset that should not happen shows up in
    // them.
    app->profile.start_vars[1]->set(100);
    fixture(0).set("size", 200, false);
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    QComboBox* combo = settings->general_page->profile_combo;
    EXPECT_EQ(combo->currentText(), "16CH Profile");
    // Choosing the profile in force, and a load writing the mode while open: no reset.
    Q_EMIT combo->textActivated("16CH Profile");
    app->profile.mode_var.set("16CH");
    EXPECT_EQ(app->profile.start_vars[1]->get(), 100);
    EXPECT_EQ(fixture(0).get("size"), 200);
    // Qt sends textActivated when a user picks an entry and not when code changes the box, so the
    // test emits it itself. This time the mode differs, and the start address goes from 100 to 21.
    Q_EMIT combo->textActivated("20CH Profile");
    EXPECT_EQ(app->profile.current_mode_name(), "20CH");
    EXPECT_EQ(app->profile.start_vars[1]->get(), 21);
    EXPECT_EQ(combo->currentText(), "20CH Profile");
}

TEST_F(SettingsWindowTest, AStoredInputThatIsNotConnectedStaysChosenAndShowsMissing) {
    // The fake backend lists no device 7. Opening the page must neither replace the stored choice
    // nor drop it from the box.
    app->audio.preview_playlist_audio_input.set("7: Gone Device");
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    SettingsSoundPage& page = *settings->sound_page;
    EXPECT_EQ(app->audio.preview_playlist_audio_input.get(), "7: Gone Device");
    EXPECT_EQ(page.input_combo->currentText(), "7: Gone Device");
    EXPECT_EQ(page.input_missing->text(), "Missing: looking for it");
    // Refresh lists what is there now; the device that came back is the choice again.
    audio->devices.push_back({7, "Gone Device", 1});
    audio->devices.push_back({1, "USB Mic", 1});
    page.refresh_sound_inputs();
    // The returned device is listed once, not a second time beside the entry that stood in for it
    // while it was missing.
    EXPECT_EQ(page.input_combo->count(), 4);  // Default, Line In, Gone Device, USB Mic
    EXPECT_EQ(page.input_combo->currentText(), "7: Gone Device");
    EXPECT_EQ(page.input_missing->text(), "");
    // Choosing another entry is what changes the stored input; the refresh before it did not.
    page.input_combo->setCurrentText("1: USB Mic");
    EXPECT_EQ(app->audio.preview_playlist_audio_input.get(), "1: USB Mic");
}

TEST_F(SettingsWindowTest, CalibrationDisablesTheButtonUntilItCompletes) {
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings->sound_page->calibrate_button, Qt::LeftButton);
    EXPECT_FALSE(settings->sound_page->calibrate_button->isEnabled());
    EXPECT_EQ(settings->sound_page->calibrate_button->text(), "Calibrating...");
    // At 1900 ms the two seconds are not over, so the button is still disabled. Another 400 ms
    // makes 2300 and passes the end.
    scheduler.advance_ms(1900);
    EXPECT_FALSE(settings->sound_page->calibrate_button->isEnabled());
    scheduler.advance_ms(400);
    EXPECT_TRUE(settings->sound_page->calibrate_button->isEnabled());
    EXPECT_EQ(settings->sound_page->calibrate_button->text(), "Auto Calibrate (2s)");
}

TEST_F(SettingsWindowTest, CalibrationWithoutAnInputRestoresTheButton) {
    // Set before the window opens, because the meter on the sound page opens the input by itself.
    audio->fail_open = true;
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings->sound_page->calibrate_button, Qt::LeftButton);
    // Far less than the two seconds of a full run: with no input to listen to, the button comes
    // back without waiting for them.
    scheduler.advance_ms(50);
    EXPECT_TRUE(settings->sound_page->calibrate_button->isEnabled());
    EXPECT_EQ(settings->sound_page->calibrate_button->text(), "Auto Calibrate (2s)");
    EXPECT_EQ(app->status.get(), "Auto calibrate failed: no audio input available.");
}

TEST_F(SettingsWindowTest, ClosingDuringCalibrationLeavesTheCompletionNothingToTouch) {
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings->sound_page->calibrate_button, Qt::LeftButton);
    close();
    scheduler.advance_ms(3000);  // the completion runs after the button is gone
    EXPECT_EQ(window.popouts().find("settings"), nullptr);
}

TEST_F(SettingsWindowTest, DiagnosticsRowsStartAndRefresh) {
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    // Reads the label afresh on every call, so the same row can be compared before and after a
    // refresh. at() throws if a row's name is not there.
    const auto value = [&](const char* row) {
        return settings->diagnostics_page->diagnostics_values.at(row)->text().toStdString();
    };
    EXPECT_EQ(settings->diagnostics_page->diagnostics_values.size(), 22u);
    EXPECT_EQ(value("Output Loop"), "Stopped");
    EXPECT_EQ(value("Last Send"), "Never");
    EXPECT_EQ(value("Engine State"), "Arm=OFF | Blackout=ON");
    EXPECT_EQ(value("Main Config Last Saved"), "(none this session)");
    EXPECT_EQ(value("Session Cues File"), app->cues.session_cues_file_in_use());
    EXPECT_NE(value("MIDI Queue"), "Unavailable");
    EXPECT_NE(value("Memory (RSS)").find(" MB"), std::string::npos);
    // Showing the default configuration's path makes no file.
    std::filesystem::remove(value("Main Config (Default)"));
    // One refresh period passes after the file is removed, so the check covers the refresh as well
    // as the opening.
    scheduler.advance_ms(500);
    EXPECT_FALSE(std::filesystem::exists(value("Main Config (Default)")));
    testing::ArtNetReceiver receiver;
    // Sends to a port the test itself listens on, not to the usual Art-Net port.
    app->output.sender.port = receiver.port();
    app->output.send_once(true);
    ASSERT_EQ(app->output.packet_count(), 1);
    // Time stands still between the send and this step, so the age shown is exactly 500 ms.
    scheduler.advance_ms(500);
    EXPECT_EQ(value("Last Send").rfind("500 ms ago | ", 0), 0u) << value("Last Send");
}

TEST_F(SettingsWindowTest, FindNodesListsALoopbackNodeAndChoosingItSetsTheTarget) {
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    testing::ArtNetTestNode node({"127.0.0.1", "Bench", "Loopback bench node", {3, 4}});
    // Both ports are set before the click. The poll goes to the test node's own port, and reply
    // port 0 lets the system pick a free one, so nothing else on the machine is in the way.
    settings->general_page->finder.poll_port = node.port();
    settings->general_page->finder.reply_port = 0;
    settings->general_page->target_edit->setText("127.0.0.1");
    QTest::mouseClick(settings->general_page->find_nodes_button, Qt::LeftButton);
    EXPECT_FALSE(settings->general_page->find_nodes_button->isEnabled());
    // As the system chose the reply port, it is asked for here. It comes in network byte order,
    // hence ntohs below.
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(settings->general_page->finder.native_handle(), reinterpret_cast<sockaddr*>(&address), &size);
    ASSERT_TRUE(node.answer(ntohs(address.sin_port)));
    // The reply travels over a real socket that the hand-moved time knows nothing about. It must
    // have arrived before the time advances, or the search could end with an empty list.
    ASSERT_TRUE(testing::readable(settings->general_page->finder.native_handle()));
    scheduler.advance_ms(2000);
    ASSERT_EQ(settings->general_page->node_list->count(), 1);
    EXPECT_TRUE(settings->general_page->node_list->item(0)->text().contains("Loopback bench node"));
    EXPECT_TRUE(settings->general_page->find_nodes_button->isEnabled());
    // Choosing the node takes over its address and the first of its universes, 3 out of 3 and 4.
    settings->general_page->use_node(0);
    EXPECT_EQ(app->output.target_ip.get(), "127.0.0.1");
    EXPECT_EQ(app->output.universe.get(), 3);
}

// What is typed is the target only when it is an IPv4 address; anything else is refused
// beside the field, with the reason, and the target stays.
TEST_F(SettingsWindowTest, TheTargetFieldTakesOnlyAnIpv4Address) {
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    SettingsGeneralPage* page = settings->general_page;
    struct Case {
        const char* typed;
        const char* target;  // the target afterwards
        const char* reason;  // part of the refusal; nullptr when it is taken
    };
    for (const Case& c : std::initializer_list<Case>{
             {"laser.local", "127.0.0.1", "is not an IPv4 address"},
             {" 10.0.0.5 ", "10.0.0.5", nullptr},
             {"10.0.0.256", "10.0.0.5", "is not an IPv4 address"},
             {"10.0.0", "10.0.0.5", "is not an IPv4 address"},
             {"", "10.0.0.5", "No target address"},
             {"224.0.0.1", "10.0.0.5", "cannot be a target"},
             {"0.0.0.0", "10.0.0.5", "cannot be a target"},
             {"255.255.255.255", "255.255.255.255", nullptr},
             {"127.0.0.1", "127.0.0.1", nullptr},
         }) {
        page->target_edit->setText(c.typed);
        // setText() does not send this signal, so it is emitted as if the operator had left the
        // field.
        Q_EMIT page->target_edit->editingFinished();
        EXPECT_EQ(app->output.target_ip.get(), c.target) << c.typed;
        // isVisibleTo() asks whether the message would show along with its page, so the result
        // does not depend on which tab is in front.
        EXPECT_EQ(page->target_problem->isVisibleTo(page), c.reason != nullptr) << c.typed;
        if (c.reason) {
            const QString text = page->target_problem->text();
            EXPECT_TRUE(text.contains(c.reason)) << c.typed << ": " << text.toStdString();
            EXPECT_TRUE(text.endsWith(QString("The target stays %1.").arg(c.target))) << text.toStdString();
        }
    }
    page->target_edit->setText("laser.local");
    QTest::mouseClick(page->find_nodes_button, Qt::LeftButton);
    EXPECT_FALSE(page->finder.searching()) << "no poll for a refused target";
    EXPECT_TRUE(page->target_problem->isVisibleTo(page));
    // An address different from the current one, so that the setting really changes and the page
    // hears of it.
    app->output.target_ip.set("127.0.0.2");
    EXPECT_FALSE(page->target_problem->isVisibleTo(page)) << "a target set elsewhere ends the refusal";
    app->output.target_ip.set("127.0.0.1");
}

TEST_F(SettingsWindowTest, FindNodesRefusesATargetThatIsNotAnAddress) {
    SettingsWindow* settings = open();
    ASSERT_NE(settings, nullptr);
    // Written straight into the setting, past the check of the text field, so the search itself
    // has to refuse it and leave the button ready for another try.
    app->output.target_ip.set("not-an-address");
    QTest::mouseClick(settings->general_page->find_nodes_button, Qt::LeftButton);
    EXPECT_TRUE(settings->general_page->node_status->text().startsWith("Find Nodes failed"));
    EXPECT_TRUE(settings->general_page->find_nodes_button->isEnabled());
    app->output.target_ip.set("127.0.0.1");
}

}  // namespace
}  // namespace orvane
