#pragma once
// A vertically scrolling area for dense pages. While the pointer is over it, it holds the
// mouse wheel for the whole application: the wheel moves a hovered slider by the wheel
// step and otherwise scrolls the page one unit per notch, so a turn of the wheel never
// changes a combo box or a spin box the page slides under the pointer.
#include <QFrame>
#include <QPointer>

class QScrollArea;
class QSlider;
class QWheelEvent;

namespace orvane {

class SafeScrollFrame : public QFrame {
    Q_OBJECT
public:
    explicit SafeScrollFrame(QWidget* master);
    ~SafeScrollFrame() override;

    // Receives the content; as wide as the visible area.
    QWidget* inner() const { return inner_; }
    QScrollArea* canvas() const { return canvas_; }

    void _bind();
    void _unbind();
    // Handles one wheel event; always consumes it.
    void _wheel(QWheelEvent* event);

    // The scroll area holding the wheel now, or nothing.
    static SafeScrollFrame* wheel_holder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* canvas_ = nullptr;
    QWidget* inner_ = nullptr;
};

// The nearest enclosing plain slider of widget (widget itself included), or nothing.
QSlider* find_parent_scale(QWidget* widget);
// True when the wheel event was used on a slider under the pointer (even when the slider
// is at its end and did not move).
bool wheel_controls_hovered_scale(QWidget* root_widget, QWheelEvent* event);

}  // namespace orvane
