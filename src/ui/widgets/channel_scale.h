#pragma once
// The plain 0-255 slider every channel control is built from: the console's keyboard
// steps and wheel step instead of Qt's own, a click that puts the handle where it falls,
// and a value typed in digits while it has focus.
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

    // Left/Down -1, Right/Up +1, with Shift 10, Page Down/Up -10/+10; consumed. Without
    // a handler the keys are ignored (left to the parent).
    std::function<void(int delta)> on_key_step;
    // The range sliders step by ten with Shift on Left and Right only.
    bool shift_on_up_down = true;
    // Home and End give 0 and 255 when set.
    std::function<void(int value)> on_home_end;
    // The wheel over the slider; the default moves it by the wheel step like a drag.
    std::function<void(int step)> on_wheel_step;
    // Takes the wheel event itself instead (the grand master's own wheel rule).
    std::function<void(QWheelEvent* event)> on_wheel;
    // Digits typed while the slider has focus become its value on Return or Enter; Escape
    // or leaving the slider forgets them. Without a handler the slider takes the value
    // itself, kept within its range.
    bool accepts_typing = true;
    std::function<void(int value)> on_typed_value;
    // The digits typed so far, and an empty text when typing ends, for the value label.
    std::function<void(const QString& typed)> on_typing;
    const QString& typed() const { return typed_; }

private:
    // True when the key belonged to a typed value.
    bool take_typing(QKeyEvent* event);
    void end_typing();
    // The value under a point of the track, or -1 on the handle.
    int value_at(const QPoint& point) const;

    int length_ = 0;
    QString typed_;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The wheel step for a control: the App's mouse_wheel_step limited to 1..20, 1 without
// an App; doubled while Shift is held when shift is true.
int wheel_base_step(const QWidget* root_widget);
int wheel_step_for(const QWidget* root_widget, bool shift);
// +1 for a wheel turned away from the user, -1 toward, 0 for none.
int wheel_direction(const QWheelEvent* event);

}  // namespace orvane
