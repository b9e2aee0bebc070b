#include "ui/widgets/channel_scale.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>

#include "console/app.h"
#include "ui/widgets/app_context.h"

namespace orvane {

ChannelScale::ChannelScale(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    setRange(0, 255);
    setFocusPolicy(Qt::ClickFocus);
    setTracking(true);
}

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
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool vertical_key = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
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
        case Qt::Key_Home:
        case Qt::Key_End:
            if (on_home_end) {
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
    if (on_key_step || on_home_end) {
        event->ignore();
        return;
    }
    QSlider::keyPressEvent(event);
}

void ChannelScale::wheelEvent(QWheelEvent* event) {
    if (on_wheel) {
        event->accept();
        on_wheel(event);
        return;
    }
    const int direction = wheel_direction(event);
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
    return std::clamp(app->profile.mouse_wheel_step.get(), 1, 20);
}

int wheel_step_for(const QWidget* root_widget, bool shift) {
    return wheel_base_step(root_widget) * (shift ? 2 : 1);
}

int wheel_direction(const QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

}  // namespace orvane
