// The faders from the keyboard and the mouse: Tab reaches them, arrows and Page Up/Down
// step fine and coarse, digits typed and Return set a value, and a click on the track
// puts the handle where it fell instead of jumping a page.
#include <QComboBox>
#include <QLabel>

#include "console/app.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/mini_slider.h"

namespace orvane {
namespace {

class FaderKeysTest : public testing::UiTest {
protected:
    FaderKeysTest() {
        set_widget_app(&host, app.get());
        host.resize(600, 100);
    }

    // The point at this fraction of the slider's length: the value there lies within
    // the handle's half width (a few values) of that fraction of 255.
    static QPoint at_fraction(ChannelScale* scale, double fraction) {
        return {static_cast<int>(scale->width() * fraction), scale->height() / 2};
    }

    QWidget host;
    std::vector<int> sent;
};

TEST_F(FaderKeysTest, TabReachesAFaderAndPageKeysStepCoarse) {
    MiniSlider slider(&host, "Size", 100, [&](int v) { sent.push_back(v); });
    EXPECT_TRUE(slider.scale()->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(slider.scale(), Qt::Key_PageUp);
    QTest::keyClick(slider.scale(), Qt::Key_Right);
    QTest::keyClick(slider.scale(), Qt::Key_PageDown);
    QTest::keyClick(slider.scale(), Qt::Key_PageDown);
    EXPECT_EQ(sent, (std::vector<int>{110, 111, 101, 91}));
}

TEST_F(FaderKeysTest, DigitsAndReturnSetTheValueAndEscapeForgetsThem) {
    MiniSlider slider(&host, "Size", 7, [&](int v) { sent.push_back(v); });
    QTest::keyClicks(slider.scale(), "12");
    EXPECT_EQ(slider.value_text(), "12_") << "what is being typed is shown";
    EXPECT_TRUE(sent.empty());
    QTest::keyClick(slider.scale(), Qt::Key_3);
    QTest::keyClick(slider.scale(), Qt::Key_Return);
    EXPECT_EQ(sent, (std::vector<int>{123}));
    EXPECT_EQ(slider.value_text(), "123");
    QTest::keyClicks(slider.scale(), "99");
    QTest::keyClick(slider.scale(), Qt::Key_Escape);
    EXPECT_EQ(slider.value_text(), "123");
    QTest::keyClicks(slider.scale(), "999");
    QTest::keyClick(slider.scale(), Qt::Key_Enter);
    EXPECT_EQ(sent.back(), 255) << "kept within 0-255";
}

TEST_F(FaderKeysTest, ATypedValueInAnotherRangeSelectsThatRange) {
    FixtureModel& model = fixture(0);
    model.set("color_flow", 50);
    BoundedRangeSlider slider(&host, "Flow", *app, model, "color_flow", COLOR_FLOW_RANGE_PRESETS);
    QTest::keyClicks(slider.scale(), "200");
    QTest::keyClick(slider.scale(), Qt::Key_Return);
    EXPECT_EQ(model.get("color_flow"), 200);
    EXPECT_EQ(slider.combo()->currentText(), "Reverse");
}

TEST_F(FaderKeysTest, AClickOnTheTrackGoesWhereItFell) {
    auto* slider = new MiniSlider(&host, "Size", 20, [&](int v) { sent.push_back(v); });
    slider->setGeometry(0, 0, 600, 40);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ChannelScale* scale = slider->scale();
    ASSERT_GT(scale->width(), 300) << "laid out before the clicks";
    QTest::mouseClick(scale, Qt::LeftButton, Qt::NoModifier, at_fraction(scale, 0.78));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent.back(), 199, 8) << "not a page step from 20";
    QTest::mouseClick(scale, Qt::LeftButton, Qt::NoModifier, at_fraction(scale, 0.24));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NEAR(sent.back(), 61, 8);
    host.hide();
}

}  // namespace
}  // namespace orvane
