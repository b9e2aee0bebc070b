#pragma once
// The plain 0-255 slider every channel control is built from: the console's keyboard
// steps and wheel step instead of Qt's own.
#include <QSlider>
#include <functional>

namespace orvane {

class ChannelScale : public QSlider {
    Q_OBJECT
public:
    explicit ChannelScale(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The length the slider asks for; it may get less when the window is narrow.
    void set_length(int pixels);
    QSize sizeHint() const override;

    // Left/Down -1, Right/Up +1, with Shift 10; consumed. Without a handler the keys
    // are ignored (left to the parent).
    std::function<void(int delta)> on_key_step;
    // The range sliders step by ten with Shift on Left and Right only.
    bool shift_on_up_down = true;
    // Home and End give 0 and 255 when set.
    std::function<void(int value)> on_home_end;
    // The wheel over the slider; the default moves it by the wheel step like a drag.
    std::function<void(int step)> on_wheel_step;
    // Takes the wheel event itself instead (the grand master's own wheel rule).
    std::function<void(QWheelEvent* event)> on_wheel;

private:
    int length_ = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// The wheel step for a control: the App's mouse_wheel_step limited to 1..20, 1 without
// an App; doubled while Shift is held when shift is true.
int wheel_base_step(const QWidget* root_widget);
int wheel_step_for(const QWidget* root_widget, bool shift);
// +1 for a wheel turned away from the user, -1 toward, 0 for none.
int wheel_direction(const QWheelEvent* event);

}  // namespace orvane
