#include "ui/shell/hotkeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "console/app.h"

namespace orvane {
namespace {

enum class Hotkey { none, panic, arm, start, stop };

Hotkey hotkey_of(const QKeyEvent* event) {
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event->key()) {
        case Qt::Key_Space:
            return Hotkey::panic;  // with any modifier: panic must always work
        case Qt::Key_A:
            return mods ? Hotkey::none : Hotkey::arm;
        case Qt::Key_F5:
            return mods ? Hotkey::none : Hotkey::start;
        case Qt::Key_F6:
            return mods ? Hotkey::none : Hotkey::stop;
        default:
            return Hotkey::none;
    }
}

void close_popups() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (auto* combo = qobject_cast<QComboBox*>(popup->parentWidget())) {
            combo->hidePopup();
        } else {
            popup->close();
        }
        if (QApplication::activePopupWidget() == popup) break;  // it refused to close
    }
}

void run_hotkey(App& app, Hotkey hotkey) {
    try {
        switch (hotkey) {
            case Hotkey::panic:
                app.output.panic();
                break;
            case Hotkey::arm:
                app.output.toggle_arm();
                break;
            case Hotkey::start:
                app.output.start_output();
                break;
            case Hotkey::stop:
                app.output.stop_output();
                break;
            case Hotkey::none:
                break;
        }
    } catch (const std::exception& e) {
        app.status.set(std::string("Hotkey failed: ") + e.what());
    }
}

// Escape in a text field hands the keys back to its window: a dialog or tool window stays
// open, its own Escape waits for the next press.
bool leave_text_field(QObject* field, QKeyEvent* key) {
    if (key->type() == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    if (key->type() == QEvent::KeyPress) {
        auto* widget = static_cast<QWidget*>(field);
        widget->clearFocus();
        widget->window()->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

}  // namespace

bool takes_typed_text(const QObject* widget) {
    if (!widget) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        // A spin box's own field is part of the spin box, not a text field.
        if (qobject_cast<const QAbstractSpinBox*>(line->parent())) return false;
        return !line->isReadOnly();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    // The viewport of a text view receives keys on the view's behalf.
    if (widget->parent() &&
        (qobject_cast<const QTextEdit*>(widget->parent()) || qobject_cast<const QPlainTextEdit*>(widget->parent()))) {
        return takes_typed_text(widget->parent());
    }
    return false;
}

ConsoleHotkeys::ConsoleHotkeys(QObject* owner, App& app) : QObject(owner), app_(app) {
    qApp->installEventFilter(this);
}

ConsoleHotkeys::~ConsoleHotkeys() {
    qApp->removeEventFilter(this);
}

bool ConsoleHotkeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    if (!watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && takes_typed_text(watched)) return leave_text_field(watched, key);
    const Hotkey hotkey = hotkey_of(key);
    if (hotkey == Hotkey::none) return false;
    const bool typing = hotkey == Hotkey::panic || hotkey == Hotkey::arm;
    if (typing && takes_typed_text(watched)) return false;
    // Claimed before any shortcut of a menu or a button can take it, so it acts once.
    if (type == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    // Consume press and release alike, so a focused button or box never sees the key.
    if (type == QEvent::KeyRelease || key->isAutoRepeat()) return true;
    const bool in_popup = QApplication::activePopupWidget() != nullptr;
    run_hotkey(app_, hotkey);
    // An open list or menu would keep taking the operator's keys over the show.
    if (in_popup) close_popups();
    return true;
}

}  // namespace orvane
