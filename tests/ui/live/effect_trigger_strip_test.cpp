/*
 * Puts the effect trigger strips of two fixture pages through mouse and keyboard input inside a
 * real main window. A press travels from the strip to the engine, and the tests read back both the
 * engine's output state and the button's style. Changes that start in the engine, such as a pulse
 * or a new tempo, are expected to reach the same widgets. Pulses and taps are timed by advancing
 * the test scheduler by hand, so the tests depend on that clock rather than on real waiting.
 */
#include "ui/live/effect_trigger_strip.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "console/app.h"
#include "ui/live/operator_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

class EffectTriggerStripTest : public testing::UiTest {
protected:
    // The whole window, so the engine's requests reach the pages as in the program.
    EffectTriggerStripTest() {
        // Only pages 0 and 1 are looked up, so the helpers below accept no other page index. The
        // pointers are borrowed from the window's widget tree and stay valid as long as the window
        // does.
        for (int i = 0; i < 2; ++i) pages[i] = window.fixture_tab(i)->findChild<OperatorFixture*>();
        window.resize(1600, 1000);
        window.show();
    }
    ~EffectTriggerStripTest() override { window.hide(); }

    QPushButton* on_off(int page, const std::string& key) {
        return pages[page]->effect_triggers()->buttons.at(key).on_off;
    }
    QPushButton* trigger(int page, const std::string& key) {
        return pages[page]->effect_triggers()->buttons.at(key).trigger;
    }
    // Lit is judged by the style name alone; the painted colour has its own test further down.
    static bool lit(const QPushButton* button) { return style_of(button) == "TriggerOn.TButton"; }
    bool on(int f, const char* key) const { return app->profile.effect_output_enabled(f, key); }

    MainWindow window{*app};
    std::array<OperatorFixture*, 2> pages{};
};

// The records run fixture by fixture: five effects for each of four fixtures make 20 keys, so
// index 4 is the last effect of fixture 0 and index 19 the last of fixture 3.
TEST_F(EffectTriggerStripTest, EveryEffectHasItsRowAndEveryRecordExists) {
    auto* box = pages[0]->effect_trigger_area()->findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), " EFFECT TRIGGERS ");
    EXPECT_EQ(pages[0]->effect_triggers()->buttons.size(), 5u);
    for (const auto& [key, buttons] : pages[0]->effect_triggers()->buttons) {
        EXPECT_EQ(buttons.on_off->text(), "On/Off") << key;
        EXPECT_EQ(buttons.trigger->text(), "Trigger") << key;
    }
    const std::vector<std::string> keys = app->triggers.effect_trigger_auto.keys();
    ASSERT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys.front(), "0:color_flow");
    EXPECT_EQ(keys[4], "0:strobe");
    EXPECT_EQ(keys.back(), "3:strobe");
}

// Both buttons of a row show the same output state, which is why switching On/Off also lights
// Trigger. On/Off keeps its state through the release and needs a second click to go dark, while
// Trigger drops the effect on release.
TEST_F(EffectTriggerStripTest, OnOffLatchesOnPressAndTriggerHoldsWhilePressed) {
    QTest::mousePress(on_off(1, "strobe"), Qt::LeftButton);
    QTest::mouseRelease(on_off(1, "strobe"), Qt::LeftButton);
    EXPECT_TRUE(on(1, "strobe"));
    EXPECT_TRUE(lit(on_off(1, "strobe")));
    EXPECT_TRUE(lit(trigger(1, "strobe")));
    EXPECT_FALSE(lit(on_off(0, "strobe")));
    QTest::mouseClick(on_off(1, "strobe"), Qt::LeftButton);
    EXPECT_FALSE(on(1, "strobe"));
    EXPECT_FALSE(lit(on_off(1, "strobe")));

    QTest::mousePress(trigger(0, "wave_x"), Qt::LeftButton);
    EXPECT_TRUE(on(0, "wave_x"));
    EXPECT_TRUE(lit(trigger(0, "wave_x")));
    QTest::mouseRelease(trigger(0, "wave_x"), Qt::LeftButton);
    EXPECT_FALSE(on(0, "wave_x"));
    EXPECT_FALSE(lit(trigger(0, "wave_x")));

    // A pulse from the engine recolours the buttons and back.
    app->triggers.trigger_effect_click(0, "scale");
    EXPECT_TRUE(lit(on_off(0, "scale")));
    // The pulse ends on the scheduler's clock: the button is lit straight after the call and dark
    // once 80 ms have been advanced.
    scheduler.advance_ms(80);
    EXPECT_FALSE(lit(on_off(0, "scale")));
}

TEST_F(EffectTriggerStripTest, ALitButtonIsPaintedGreenAndAnUnlitOneInThePanelColour) {
    QTest::mouseClick(on_off(0, "wave_x"), Qt::LeftButton);
    ASSERT_TRUE(on(0, "wave_x"));
    const struct {
        QPushButton* button;
        const char* fill;
    } cases[] = {
        {on_off(0, "wave_x"), "#2f7f46"}, {trigger(0, "wave_x"), "#2f7f46"}, {on_off(0, "strobe"), palette::PANEL2}};
    for (const auto& [button, fill] : cases) {
        // The pixel is taken near the left edge at half height, to read the fill rather than the
        // centred label.
        const QImage shot = button->grab().toImage();
        EXPECT_EQ(shot.pixelColor(4, shot.height() / 2), QColor(fill)) << button->text().toStdString();
    }
}

// The target string uses the zero-based fixture index and the label counts from one, so index 1
// reads as Fixture 2. The suffix tells the two buttons apart: piano for Trigger, toggle for
// On/Off.
TEST_F(EffectTriggerStripTest, InLearnModeAPressArmsLearningInsteadOfSwitching) {
    app->midi.toggle_midi_pick_button();
    QTest::mousePress(trigger(1, "color_flow"), Qt::LeftButton);
    QTest::mouseRelease(trigger(1, "color_flow"), Qt::LeftButton);
    EXPECT_FALSE(on(1, "color_flow"));
    EXPECT_EQ(app->midi.midi_learn_target, "effect_trigger:1:color_flow:piano");
    EXPECT_EQ(app->midi.midi_learn_label, "Fixture 2 Color Flow Trigger");
    app->midi.toggle_midi_pick_button();

    QTest::mouseClick(on_off(0, "scale"), Qt::RightButton);
    EXPECT_FALSE(on(0, "scale"));
    EXPECT_EQ(app->midi.midi_learn_target, "effect_trigger:0:scale:toggle");
    EXPECT_EQ(app->midi.midi_learn_label, "Fixture 1 Auto Scale On/Off");
}

TEST_F(EffectTriggerStripTest, TypedTempoArrivesWholeAndTapSetsIt) {
    QDoubleSpinBox* bpm = pages[0]->effect_triggers()->bpm_spin;
    ASSERT_NE(bpm, nullptr);
    std::vector<double> written;
    // Recording each write shows that typing 300 sends one value; a field that wrote on every key
    // would also leave 3 and 30 in the list.
    app->tempo.global_bpm.watch([&](const double& v) { written.push_back(v); });
    bpm->setFocus();
    bpm->selectAll();
    QTest::keyClicks(bpm, "300");
    QTest::keyClick(bpm, Qt::Key_Return);
    EXPECT_EQ(written, std::vector<double>{300.0});
    EXPECT_EQ(pages[1]->effect_triggers()->bpm_spin->value(), 300.0) << "every strip shows the one tempo";

    QPushButton* tap = nullptr;
    // The tap button comes from page 1 while bpm belongs to page 0, so the last check also covers
    // the way from one strip to the other.
    for (auto* button : pages[1]->findChildren<QPushButton*>()) {
        if (button->text() == "Tap") tap = button;
    }
    ASSERT_NE(tap, nullptr);
    // Taps 500 ms apart mean 60000 / 500 = 120 beats per minute.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(tap, Qt::LeftButton);
        scheduler.advance_ms(500);
    }
    EXPECT_EQ(app->tempo.global_bpm.get(), 120.0);
    EXPECT_EQ(bpm->value(), 120.0);
}

TEST_F(EffectTriggerStripTest, AutoSettingsFollowTheirControls) {
    EffectAutoConfig& config = app->triggers.effect_trigger_auto.ensure_effect_auto_config(0, "gradient");
    auto combos = pages[0]->effect_trigger_area()->findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 10u);  // mode and band of five rows, in row order
    // Row r has its mode at index 2r and its band at 2r + 1, so 2 and 3 are row 1, the gradient
    // row.
    combos[2]->setCurrentText("peak");
    combos[3]->setCurrentText("high");
    EXPECT_EQ(config.mode.get(), "peak");
    EXPECT_EQ(config.peak_band.get(), "high");
    config.mode.set("bpm");
    EXPECT_EQ(combos[2]->currentText(), "bpm");
}

}  // namespace
}  // namespace orvane
