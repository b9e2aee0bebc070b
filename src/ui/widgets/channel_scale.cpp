/*
 * Extends QSlider with step keys, typed numbers, a click that goes to the value under the pointer,
 * and wheel steps. Where the owner sets a callback for steps, typed values or the wheel, the
 * slider does not move itself for that input: the callback decides the value and its limits. Typed
 * digits collect in typed_ until Return applies them, or Escape or loss of focus drops them. The
 * free functions at the end work out wheel steps from the setting of the App found through the
 * widget's parents.
 */
#include "ui/widgets/channel_scale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>

#include "console/app.h"
#include "ui/widgets/app_context.h"

namespace orvane {

ChannelScale::ChannelScale(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    setRange(0, 255);
    // Tab reaches it as well as a click: a show can be run from the keyboard alone.
    setFocusPolicy(Qt::StrongFocus);
    setTracking(true);
}

// A length of zero or less leaves Qt's own size hint. updateGeometry tells the layout that the
// hint has changed.
void ChannelScale::set_length(int pixels) {
    length_ = pixels;
    updateGeometry();
}

QSize ChannelScale::sizeHint() const {
    QSize hint = QSlider::sizeHint();
    if (length_ > 0) {
        if (orientation() == Qt::Horizontal) {
            hint.setWidth(length_);
        } else {
            hint.setHeight(length_);
        }
    }
    return hint;
}

void ChannelScale::keyPressEvent(QKeyEvent* event) {
    // Typing is asked first, because Return, Backspace and Escape belong to it while digits are
    // pending.
    if (take_typing(event)) {
        event->accept();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool vertical_key = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // With shift_on_up_down false, Shift+Right steps by 10 but Shift+Up by 1.
    const int size = shift && (shift_on_up_down || !vertical_key) ? 10 : 1;
    int delta = 0;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            delta = -size;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            delta = size;
            break;
        case Qt::Key_PageDown:
            delta = -10;
            break;
        case Qt::Key_PageUp:
            delta = 10;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (on_home_end) {
                // Home and End pass 0 and 255 whatever the slider's range, so the callback has to
                // apply any narrower limits.
                on_home_end(event->key() == Qt::Key_Home ? 0 : 255);
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    if (delta != 0 && on_key_step) {
        on_key_step(delta);
        event->accept();
        return;
    }
    // Once the owner handles keys, the rest must not reach QSlider, which would move the value
    // itself, for example on Home. Ignoring the event offers it to the parent widget.
    if (on_key_step || on_home_end) {
        event->ignore();
        return;
    }
    QSlider::keyPressEvent(event);
}

// Returns true when the key was used for typing. Keys held with Ctrl, Alt or Meta are left alone,
// and a digit with Shift does not count as one.
bool ChannelScale::take_typing(QKeyEvent* event) {
    if (!accepts_typing || (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) return false;
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::ShiftModifier)) {
        // A fourth digit is dropped but still counts as handled.
        if (typed_.size() < 3) typed_ += QChar('0' + (key - Qt::Key_0));
        if (on_typing) on_typing(typed_);
        return true;
    }
    if (typed_.isEmpty()) return false;
    if (key == Qt::Key_Backspace) {
        typed_.chop(1);
        if (on_typing) on_typing(typed_);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const int value = typed_.toInt();
        // The number is read before this call clears it. Clearing also reports an empty text, so a
        // display that falls back to the old value does so before the new one arrives.
        end_typing();
        // The callback gets the number as typed, up to 999; without one, 300 on a 0 to 255 slider
        // becomes 255.
        if (on_typed_value) {
            on_typed_value(value);
        } else {
            setValue(std::clamp(value, minimum(), maximum()));
        }
        return true;
    }
    if (key == Qt::Key_Escape) {
        end_typing();
        return true;
    }
    return false;
}

void ChannelScale::end_typing() {
    if (typed_.isEmpty()) return;
    typed_.clear();
    if (on_typing) on_typing(typed_);
}

void ChannelScale::focusOutEvent(QFocusEvent* event) {
    end_typing();
    QSlider::focusOutEvent(event);
}

int ChannelScale::value_at(const QPoint& point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // On the handle, -1 tells mousePressEvent to start a drag without a jump. The marker relies on
    // a range that does not go below zero.
    if (handle.contains(point)) return -1;
    const bool horizontal = orientation() == Qt::Horizontal;
    // The handle's centre travels the groove less one handle length. With a 235 pixel groove at 0
    // and a 20 pixel handle, span is 215; a click at 117 gives position 107, which is 127 in a 0
    // to 255 range.
    const int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
    const int at =
        horizontal ? point.x() - groove.x() - handle.width() / 2 : point.y() - groove.y() - handle.height() / 2;
    // If the handle fills the groove, span is zero or less: the two max calls keep the clamp
    // limits in order and the span above zero.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), std::clamp(at, 0, std::max(0, span)),
                                           std::max(1, span), option.upsideDown);
}

void ChannelScale::mousePressEvent(QMouseEvent* event) {
    // Qt's own track click jumps a page; the operator wants the value under the pointer.
    // The handle is then under it, so the press goes on as a drag.
    if (event->button() == Qt::LeftButton) {
        const int value = value_at(event->position().toPoint());
        if (value >= 0) setValue(value);
    }
    QSlider::mousePressEvent(event);
}

void ChannelScale::wheelEvent(QWheelEvent* event) {
    if (on_wheel) {
        // Accepted before the callback runs, so the callback may still ignore the event and let
        // the parent have it.
        event->accept();
        on_wheel(event);
        return;
    }
    const int direction = wheel_direction(event);
    // Accepted even without a direction, so that a scroll area around the slider does not move.
    event->accept();
    if (direction == 0) return;
    const int step = direction * wheel_step_for(this, event->modifiers() & Qt::ShiftModifier);
    if (on_wheel_step) {
        on_wheel_step(step);
        return;
    }
    setValue(std::clamp(value() + step, minimum(), maximum()));
}

int wheel_base_step(const QWidget* root_widget) {
    const App* app = widget_app(root_widget);
    if (!app) return 1;
    // Limits the setting to 1 to 20, so a stored 0 still moves the slider by 1.
    return std::clamp(app->profile.mouse_wheel_step.get(), 1, 20);
}

int wheel_step_for(const QWidget* root_widget, bool shift) {
    return wheel_base_step(root_widget) * (shift ? 2 : 1);
}

int wheel_direction(const QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // The horizontal delta counts only when the vertical one is zero. Just the sign is used, so a
    // delta of 240 is one step, as 120 is.
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

}  // namespace orvane
