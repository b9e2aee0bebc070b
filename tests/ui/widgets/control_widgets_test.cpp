/*
 * Exercises the channel controls on a host widget tied to the test's App, mostly without a main
 * window. Values travel both ways: keys, drags and wheel turns on a control reach a model or a
 * callback, and model changes come back to the control's number, range and text without being sent
 * again. Further tests cover the painting of the combo arrow and the laser sign. The last group
 * sends wheel events to a slider and to empty space inside a scroll area, where one scroll area at
 * a time holds the wheel.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "console/app.h"
#include "ui/shell/top_color_mode_control.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/laser_triangle.h"
#include "ui/widgets/mini_slider.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class ControlWidgetsTest : public testing::UiTest {
protected:
    ControlWidgetsTest() {
        // Ties the App to the parent of the controls, since some of them, such as ChannelScale,
        // are built without being given one.
        set_widget_app(&host, app.get());
        host.resize(600, 400);
    }
    QWidget host;
};

TEST_F(ControlWidgetsTest, MiniSliderKeysSendThroughCommand) {
    std::vector<int> sent;
    MiniSlider slider(&host, "Size", 250, [&](int v) { sent.push_back(v); });
    // Shift+Up would pass the top and stops at 255; Left then gives 254, Home 0 and End 255, each
    // sent once.
    QTest::keyClick(slider.scale(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(slider.scale(), Qt::Key_Left);
    QTest::keyClick(slider.scale(), Qt::Key_Home);
    QTest::keyClick(slider.scale(), Qt::Key_End);
    EXPECT_EQ(sent, (std::vector<int>{255, 254, 0, 255}));
    EXPECT_EQ(slider.value_text(), "255");
    // 300 is clamped to 255.
    slider.set_value(300);  // the model's refresh never calls command
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(slider.value(), 255);
}

// Records what a channel's control is shown.
class RecordingDisplay : public ChannelDisplay {
public:
    // The flag decides whether the display asks for mode text along with its value.
    explicit RecordingDisplay(bool text = false) : text_(text) {}
    void set_value(int value) override { values.push_back(value); }
    bool shows_mode_text() const override { return text_; }
    void set_mode_text(const std::string& text) override { texts.push_back(text); }

    std::vector<int> values;
    std::vector<std::string> texts;

private:
    bool text_;
};

TEST_F(ControlWidgetsTest, ABoundDisplayFollowsItsChannelOnceAndLeavesWhenDestroyed) {
    FixtureModel& model = fixture(2);
    auto kept = std::make_shared<RecordingDisplay>(true);
    auto gone = std::make_shared<RecordingDisplay>();
    kept->bind(model, "master");
    kept->bind(model, "master");  // binding twice keeps one binding
    gone->bind(model, "master");
    // Destroyed while still bound: the apply below would reach a dead object if the model kept it.
    gone.reset();
    // Drops whatever binding itself showed, so the checks count the apply alone.
    kept->values.clear();
    kept->texts.clear();
    // Two channels change in one call, yet this display is shown its own channel once.
    model.apply({{"master", 128}, {"group", 30}});
    EXPECT_EQ(kept->values, std::vector<int>{128});
    EXPECT_EQ(kept->texts, std::vector<std::string>{"Dimmer (1-255) / 50%"});
    model.set("size", 3);  // another channel: nothing for this control
    EXPECT_EQ(kept->values.size(), 1u);
    model.rebuild_vars(MODE_20);  // the binding outlives the channels it follows
    model.set("master", 9);
    EXPECT_EQ(kept->values.back(), 9);
}

TEST_F(ControlWidgetsTest, MiniSliderOnALockedChannelSpringsBack) {
    FixtureModel& model = fixture(0);
    model.set("x_pos", 100);
    model.lock_x.set(true);
    MiniSlider slider(
        &host, "X", model.get("x_pos"), [&](int v) { model.set("x_pos", v); }, true, &model.lock_x);
    slider.display()->bind(model, "x_pos");
    // The move runs the command, the locked model refuses 180, and the slider has to come back to
    // the 100 the model still holds.
    slider.scale()->setValue(180);  // as a drag does
    EXPECT_EQ(model.get("x_pos"), 100);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_EQ(slider.value_text(), "100");
    EXPECT_TRUE(slider.lock_box()->isChecked());
}

TEST_F(ControlWidgetsTest, RangeSliderFollowsTheModelIntoAnotherRange) {
    FixtureModel& model = fixture(0);
    model.set("color_flow", 50);
    BoundedRangeSlider slider(&host, "Flow", *app, model, "color_flow", COLOR_FLOW_RANGE_PRESETS);
    EXPECT_EQ(slider.combo()->currentText(), "Forward");
    // 200 lies outside Forward, so the control has to change its range first; a scale still
    // bounded by Forward could not show it.
    model.set("color_flow", 200);
    EXPECT_EQ(slider.combo()->currentText(), "Reverse");
    EXPECT_EQ(slider.bounds(), std::make_pair(128, 255));
    EXPECT_EQ(slider.scale()->minimum(), 128);
    EXPECT_EQ(slider.scale()->value(), 200);
    EXPECT_EQ(slider.value_text(), "200");
    EXPECT_EQ(slider.mode_text().toStdString(), model.mode_text("color_flow"));
}

TEST_F(ControlWidgetsTest, RangeSliderChoosingARangeSetsItsCentreAndKeysStayInside) {
    FixtureModel& model = fixture(0);
    BoundedRangeSlider slider(&host, "Group", *app, model, "group", GROUP_RANGE_PRESETS);
    slider.combo()->setCurrentText("Edge Highlight");
    // QComboBox reports a user's choice only for a real pick, so after a selection made in code
    // the test applies the centre itself.
    slider.apply_range_center();
    EXPECT_EQ(model.get("group"), 62);
    QTest::keyClick(slider.scale(), Qt::Key_Right, Qt::ShiftModifier);
    // The second step ends on the range's last value; keys never carry the channel into the
    // neighbouring range.
    QTest::keyClick(slider.scale(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(model.get("group"), 74);  // the top of Edge Highlight
    // A reserved value no range holds keeps the selected range and the channel as it is.
    model.set("group", 110);
    EXPECT_EQ(slider.combo()->currentText(), "Edge Highlight");
    EXPECT_EQ(model.get("group"), 110);
}

TEST_F(ControlWidgetsTest, ToolbarColourControlRainbowSets45) {
    TopColorModeControl control(&host, *app);
    EXPECT_EQ(control.value_text(), "2");
    EXPECT_EQ(control.combo()->currentText(), "White");
    // The control was built while another fixture was current, so it has to follow the change:
    // fixture 1 gets the colour and fixture 0 keeps its 2.
    app->profile.set_current_fixture_index(1);
    control.combo()->setCurrentText("Rainbow");
    // Rainbow holds 45 and 46, and the centre rounds down to 45.
    control.apply_range_center();
    EXPECT_EQ(fixture(1).get("color"), 45);
    EXPECT_EQ(fixture(0).get("color"), 2);
    EXPECT_EQ(control.bounds(), std::make_pair(45, 46));
    EXPECT_TRUE(control.mode_text().startsWith("Seven-color rainbow")) << control.mode_text().toStdString();
    QTest::keyClick(control.scale(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(fixture(1).get("color"), 46);
    // A value from outside picks its range too: 200 falls in the one that starts at 175.
    control.set_from_value(200);
    EXPECT_EQ(control.combo()->currentText(), "32 Segment Colors");
    EXPECT_EQ(control.scale()->minimum(), 175);
}

// Pixels of a combo box's arrow, whatever its blend with the field: much more red and
// green than blue.
int yellow_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The arrow's yellow #ffd21f is 255, 210, 31 and counts, as 31 is below 105. A grey of
            // 200, 200, 200 does not, its blue being as strong as its green.
            if (c.red() > 120 && c.green() > 90 && c.blue() < c.green() / 2) ++count;
        }
    }
    return count;
}

TEST_F(ControlWidgetsTest, ComboArrowStaysYellowFromPaintToPaintEnabledOrNot) {
    // The style goes on the application all tests share, so it remains set after this test.
    install_styles(*qApp);
    auto* column = new QVBoxLayout(&host);
    auto* combo = new QComboBox(&host);
    combo->addItems({"Manual", "Sound"});
    column->addWidget(combo);
    host.show();
    QApplication::processEvents();

    const QImage first = combo->grab().toImage();
    EXPECT_GT(yellow_pixels(first), 4);
    // repaint() paints at once, where update() could merge the five into one. The picture must
    // then match the first pixel for pixel.
    for (int i = 0; i < 5; ++i) combo->repaint();
    EXPECT_EQ(combo->grab().toImage(), first);

    combo->setEnabled(false);
    EXPECT_GT(yellow_pixels(combo->grab().toImage()), 4);
}

TEST(ReducePicture, KeepsEveryFthPixel) {
    testing::qt_app();
    // The factor is rounded up: 300 / 54 gives 6, hence 50 wide, and 200 / 6 gives 34 rows. A
    // factor of 5 would leave 60, too wide.
    EXPECT_EQ(reduce_picture(QImage(300, 200, QImage::Format_RGB32), 54).size(), QSize(50, 34));
    EXPECT_EQ(reduce_picture(QImage(54, 54, QImage::Format_RGB32), 54).size(), QSize(54, 54));
    // A picture that is already small enough is not enlarged.
    EXPECT_EQ(reduce_picture(QImage(20, 10, QImage::Format_RGB32), 54).size(), QSize(20, 10));
    QImage stripes(4, 1, QImage::Format_RGB32);
    // Even columns are blue and odd ones red. Factor 2 keeps columns 0 and 2, both blue; averaging
    // neighbours would give a mixture.
    for (int x = 0; x < 4; ++x) stripes.setPixel(x, 0, x % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QImage reduced = reduce_picture(stripes, 2);
    EXPECT_EQ(reduced.size(), QSize(2, 1));
    EXPECT_EQ(reduced.pixel(1, 0), qRgb(0, 0, 255));
}

TEST(ToolbarLaserWidget, DrawsTheTriangleWithoutAPicture) {
    testing::qt_app();
    QWidget parent;
    // There is no picture at this path, so the drawn triangle has to take its place at the size
    // asked for.
    QWidget* sign = create_toolbar_laser_widget(&parent, 54, "/nonexistent");
    ASSERT_TRUE(qobject_cast<LaserTriangle*>(sign));
    EXPECT_EQ(sign->size(), QSize(54, 54));
    const QImage drawn = sign->grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(27, 40)), QColor("#ffd21f"));  // inside the triangle, off the symbol
    EXPECT_EQ(QColor(drawn.pixel(2, 2)), QColor("#05090c"));
}

// A scroll area with a tall page and one slider in it, shown offscreen.
class WheelRuleTest : public ControlWidgetsTest {
protected:
    WheelRuleTest() {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new SafeScrollFrame(&host);
        layout->addWidget(frame);
        auto* content = new QVBoxLayout(frame->inner());
        slider = new ChannelScale(Qt::Horizontal, frame->inner());
        slider->setValue(100);
        content->addWidget(slider);
        auto* spacer = new QLabel("tall", frame->inner());
        // Far taller than the 400-pixel host, so there is always something to scroll.
        spacer->setMinimumHeight(3000);
        content->addWidget(spacer);
        host.show();
        // Lets the layout settle, so the scroll bar has its range before a test reads it.
        QApplication::processEvents();
        frame->_bind();  // the pointer is over it
    }
    // The holder of the wheel is shared by all scroll areas, so it is given up here, while the
    // frame still exists, and the next test starts without one.
    ~WheelRuleTest() override { frame->_unbind(); }

    // One wheel event delivered where a real one would be: to the widget under the point.
    void wheel(QWidget* over, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint local = over->rect().center();
        // 120 is one notch, positive away from the user. The pixel delta stays empty, as with an
        // ordinary mouse wheel.
        QWheelEvent event(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    }
    QScrollBar* bar() const { return frame->canvas()->verticalScrollBar(); }

    SafeScrollFrame* frame = nullptr;
    ChannelScale* slider = nullptr;
};

TEST_F(WheelRuleTest, WheelOverASliderMovesItAndDoesNotScroll) {
    app->profile.mouse_wheel_step.set(5);
    wheel(slider, 120);
    EXPECT_EQ(slider->value(), 105);
    // Shift doubles the step of 5, so 105 goes down to 95.
    wheel(slider, -120, Qt::ShiftModifier);
    EXPECT_EQ(slider->value(), 95);
    EXPECT_EQ(bar()->value(), 0);
    slider->setValue(255);
    // Qt passes a wheel event that a widget ignores on to its parent, so a slider that ignored it
    // at 255 would let the page move.
    wheel(slider, 120);  // at its end: still the slider's, the page stays
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(WheelRuleTest, WheelOverEmptySpaceScrollsOneUnitPerNotch) {
    QWidget* empty = frame->inner()->findChild<QLabel*>();
    const int unit = bar()->singleStep();
    // With a unit of 1, a scroll by whole units could not be told from one by single pixels.
    ASSERT_GT(unit, 1);
    wheel(empty, -240);  // toward the user: down two units
    EXPECT_EQ(bar()->value(), 2 * unit);
    wheel(empty, 120);
    EXPECT_EQ(bar()->value(), unit);
    wheel(empty, 60);  // half a notch scrolls nothing
    EXPECT_EQ(bar()->value(), unit);
    EXPECT_EQ(slider->value(), 100);
}

TEST_F(WheelRuleTest, OneScrollAreaHoldsTheWheelAtATime) {
    SafeScrollFrame other(&host);
    EXPECT_EQ(SafeScrollFrame::wheel_holder(), frame);
    other._bind();
    EXPECT_EQ(SafeScrollFrame::wheel_holder(), &other);
    // Only the current holder can give up the wheel; a late leave from the first area must not
    // take it from the second.
    frame->_unbind();  // leaving the first one no longer matters
    EXPECT_EQ(SafeScrollFrame::wheel_holder(), &other);
    other._unbind();
    EXPECT_EQ(SafeScrollFrame::wheel_holder(), nullptr);
}

}  // namespace
}  // namespace orvane
