/*
 * Extends a push button with activation by Return and Enter, and with two marks painted over the
 * style's own drawing. set_fired stores the state and asks for a repaint only when it changes;
 * paintEvent then reads it together with the focus.
 */
#include "ui/cues/cue_tile_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace orvane {
namespace {

constexpr int FIRED_BAR_PX = 6;

}  // namespace

CueTileButton::CueTileButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
}

void CueTileButton::set_fired(bool fired) {
    if (fired_ == fired) return;
    fired_ = fired;
    setAccessibleDescription(fired ? "fired last" : "");
    update();
}

void CueTileButton::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out. With Ctrl,
    // Shift or Alt held, the key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CueTileButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!fired_ && !hasFocus()) return;
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::ButtonText);
    if (fired_) painter.fillRect(QRect(0, 0, FIRED_BAR_PX, height()), ink);
    if (hasFocus()) {
        QPen pen(ink, 2, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

}  // namespace orvane
