#include "ui/widgets/keyboard_aids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

#include "ui/widgets/focus_mark.h"

namespace orvane {
namespace {

// The button in focus when Return or Enter alone is pressed on it, else nullptr. Dialogs
// keep Qt's own rule (their default button).
QAbstractButton* button_to_press(QObject* watched, const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return nullptr;
    if (key->modifiers() & ~Qt::KeypadModifier) return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled()) return nullptr;
    if (qobject_cast<QDialog*>(button->window())) return nullptr;
    return button;
}

class KeyboardAids : public QObject {
public:
    explicit KeyboardAids(QApplication& app) : QObject(&app) {
        setObjectName("keyboard_aids");
        connect(&app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { mark_focus(now); });
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QAbstractButton* button = button_to_press(watched, key);
        if (!button) return false;
        if (!key->isAutoRepeat()) button->click();
        return true;
    }

private:
    void mark_focus(QWidget* now) {
        // The frame lives among the focused control's siblings and goes with them.
        if (!mark_) mark_ = new FocusMark;
        mark_->follow(now);
        if (!mark_->parentWidget()) mark_->deleteLater();
    }

    QPointer<FocusMark> mark_;
};

}  // namespace

void install_keyboard_aids(QApplication& app) {
    if (app.findChild<QObject*>("keyboard_aids", Qt::FindDirectChildrenOnly)) return;
    new KeyboardAids(app);
}

}  // namespace orvane
