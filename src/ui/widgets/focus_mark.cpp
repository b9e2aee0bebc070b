/*
 * Draws a frame around one target widget by placing a transparent sibling over it. follow() moves
 * the mark under the target's parent and filters the target's events; place() then copies its
 * geometry whenever it moves, resizes, shows, hides or is restacked. Being a sibling, the mark
 * shares the target's coordinates, is carried along by the parent and is destroyed with it.
 */
#include "ui/widgets/focus_mark.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QTabBar>

#include "ui/widgets/palette.h"

namespace orvane {
namespace {

constexpr int WIDTH = 2;

}  // namespace

FocusMark::FocusMark() : QWidget(nullptr) {
    setObjectName("focus_mark");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

bool FocusMark::marks(const QWidget* widget) {
    // A window or a parentless widget has no sibling level for the frame to live on.
    if (!widget || !widget->parentWidget() || widget->isWindow()) return false;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    if (combo) return !combo->isEditable();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QTabBar*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

void FocusMark::follow(QWidget* target) {
    // The old target must be let go before the new one is stored, or its events would keep
    // arriving here.
    if (target_) target_->removeEventFilter(this);
    target_ = marks(target) ? target : nullptr;
    if (!target_) {
        hide();
        // Callers can tell from the missing parent that nothing is framed; the mark then has no
        // owner to delete it.
        setParent(nullptr);
        return;
    }
    // Reparenting hides a widget, so place() has to show it again.
    setParent(target_->parentWidget());
    target_->installEventFilter(this);
    place();
}

void FocusMark::place() {
    if (!target_ || !target_->isVisible()) {
        hide();
        return;
    }
    // A target at (10, 20) of 100 by 30 gets a mark at (8, 18) of 104 by 34.
    setGeometry(target_->geometry().adjusted(-WIDTH, -WIDTH, WIDTH, WIDTH));
    show();
    raise();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
                place();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(QColor(palette::YELLOW), WIDTH));
    // The pen is centred on its path, so an inset of half its width keeps the whole line inside
    // the widget.
    painter.drawRect(QRectF(rect()).adjusted(WIDTH / 2.0, WIDTH / 2.0, -WIDTH / 2.0, -WIDTH / 2.0));
}

}  // namespace orvane
