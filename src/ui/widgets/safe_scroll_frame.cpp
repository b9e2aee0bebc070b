/*
 * Routes the mouse wheel to whichever scroll frame the pointer is over. Enter on a frame's
 * viewport makes it g_holder and installs one application-wide filter; Leave or destruction undoes
 * both. While it is held, wheel events in that window go to _wheel, which offers them to a slider
 * under the pointer first and scrolls the page otherwise.
 */
#include "ui/widgets/safe_scroll_frame.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/widgets/channel_scale.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// Shared by all frames; a QPointer, so it turns null if the frame is destroyed.
QPointer<SafeScrollFrame> g_holder;

// The application filter that routes every wheel event to the holding scroll area.
class WheelRoute : public QObject {
public:
    // Made on first use as a child of qApp, so the application must exist by then.
    static WheelRoute& instance() {
        static WheelRoute* route = new WheelRoute(qApp);
        return *route;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !g_holder || !watched->isWidgetType()) return false;
        // Only wheel events inside the holder's window; a pop-up list over it keeps its own.
        if (static_cast<QWidget*>(watched)->window() != g_holder->window()) return false;
        g_holder->_wheel(static_cast<QWheelEvent*>(event));
        return true;
    }

private:
    using QObject::QObject;
};

}  // namespace

SafeScrollFrame::SafeScrollFrame(QWidget* master) : QFrame(master) {
    set_style(this, "Dark.TFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    canvas_ = new QScrollArea(this);
    canvas_->setFrameShape(QFrame::NoFrame);
    canvas_->setWidgetResizable(true);
    canvas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Has no parent yet; setWidget below takes ownership.
    inner_ = new QFrame;
    set_style(inner_, "Dark.TFrame");
    // The area resizes its content to fit, and Maximum stops it from stretching a short page
    // beyond its natural height.
    inner_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    canvas_->setWidget(inner_);
    canvas_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(canvas_);
    canvas_->viewport()->installEventFilter(this);
}

SafeScrollFrame::~SafeScrollFrame() {
    _unbind();
}

SafeScrollFrame* SafeScrollFrame::wheel_holder() {
    return g_holder.data();
}

void SafeScrollFrame::_bind() {
    if (g_holder == this) return;
    g_holder = this;
    // Taking over from another frame does not add a second filter: Qt moves one already installed.
    qApp->installEventFilter(&WheelRoute::instance());
}

void SafeScrollFrame::_unbind() {
    // A late Leave from the former holder must not take the wheel from the frame that has it now.
    if (g_holder != this) return;
    g_holder = nullptr;
    qApp->removeEventFilter(&WheelRoute::instance());
}

bool SafeScrollFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_->viewport()) {
        if (event->type() == QEvent::Enter) _bind();
        if (event->type() == QEvent::Leave) _unbind();
        if (event->type() == QEvent::Resize) {
            // One unit is a tenth of the visible height, as on a scrolled canvas.
            canvas_->verticalScrollBar()->setSingleStep(std::max(1, canvas_->viewport()->height() / 10));
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SafeScrollFrame::_wheel(QWheelEvent* event) {
    event->accept();
    if (wheel_controls_hovered_scale(this, event)) return;
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // A notch is 120: +120 gives -1 unit (up), -240 gives 2 (down), and 60 gives 0 and scrolls
    // nothing.
    const int units = -(delta / 120);  // integer division truncates toward zero
    if (units == 0) return;
    QScrollBar* bar = canvas_->verticalScrollBar();
    // With a viewport 600 high the step is 60, so one notch down adds 60; the bar keeps the result
    // in its range.
    bar->setValue(bar->value() + units * bar->singleStep());
}

QSlider* find_parent_scale(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* slider = qobject_cast<QSlider*>(w)) return slider;
    }
    return nullptr;
}

bool wheel_controls_hovered_scale(QWidget* root_widget, QWheelEvent* event) {
    // Looks up the widget by screen position, since the event may have been sent to another one;
    // no widget there gives no slider.
    QSlider* slider = find_parent_scale(QApplication::widgetAt(event->globalPosition().toPoint()));
    if (!slider) return false;
    const int direction = wheel_direction(event);
    const int step = wheel_step_for(root_widget, event->modifiers() & Qt::ShiftModifier);
    const int delta = direction * step;  // a zero delta (end of a touch-pad glide) moves nothing
    // Ordered first, because std::clamp needs low not above high.
    const int low = std::min(slider->minimum(), slider->maximum());
    const int high = std::max(slider->minimum(), slider->maximum());
    const int wanted = std::clamp(slider->value() + delta, low, high);
    if (wanted != slider->value()) {
        // As a drag would: the slider's command runs through its value signal.
        if (auto* scale = qobject_cast<ChannelScale*>(slider); scale && scale->on_wheel_step) {
            // Passes the change left after clamping: at 250 of 255, a step of 10 arrives as 5.
            scale->on_wheel_step(wanted - slider->value());
        } else {
            slider->setValue(wanted);
        }
    }
    return true;
}

}  // namespace orvane
