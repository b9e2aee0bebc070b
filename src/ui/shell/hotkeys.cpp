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

// The window a key really belongs to. An open drop-down list or menu is a window of its
// own that grabs the keyboard, so follow it back to the control that opened it.
const QWidget* owning_window(const QWidget* widget) {
    const QWidget* window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget()) window = window->parentWidget()->window();
    return window;
}

// After a panic nothing should stay open and keep taking the operator's keys.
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

MainWindowHotkeys::MainWindowHotkeys(QWidget* window, App& app) : QObject(window), window_(window), app_(app) {
    qApp->installEventFilter(this);
}

MainWindowHotkeys::~MainWindowHotkeys() {
    qApp->removeEventFilter(this);
}

bool MainWindowHotkeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    if (!watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (owning_window(widget) != window_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Hotkey hotkey = hotkey_of(key);
    if (hotkey == Hotkey::none) return false;
    // An open list or menu keeps its own keys (letters pick entries); only the panic goes through.
    const bool in_popup = widget->window() != window_;
    if (in_popup && hotkey != Hotkey::panic) return false;
    const bool typing = hotkey == Hotkey::panic || hotkey == Hotkey::arm;
    if (typing && takes_typed_text(watched)) return false;
    if (type == QEvent::ShortcutOverride) return false;
    // Consume press and release alike, so a focused button or box never sees the key.
    if (type == QEvent::KeyRelease || key->isAutoRepeat()) return true;
    try {
        switch (hotkey) {
            case Hotkey::panic:
                app_.output.panic();
                if (in_popup) close_popups();
                break;
            case Hotkey::arm:
                app_.output.toggle_arm();
                break;
            case Hotkey::start:
                app_.output.start_output();
                break;
            case Hotkey::stop:
                app_.output.stop_output();
                break;
            case Hotkey::none:
                break;
        }
    } catch (const std::exception& e) {
        app_.status.set(std::string("Hotkey failed: ") + e.what());
    }
    return true;
}

}  // namespace orvane
