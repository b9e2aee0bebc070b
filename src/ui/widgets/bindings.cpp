/*
 * Ties Qt widgets to observable values. Towards the widget, follow applies the present value at
 * once and then each later write; towards the value, a Qt signal calls a command, which by default
 * writes the observable. The handlers for input widgets skip a value already shown and block the
 * widget's signals while they set a new one, so a write from elsewhere does not come back as an
 * operator's change. Observables are held by reference and must outlive the widgets.
 */
#include "ui/widgets/bindings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <utility>

#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {

void bind_label(QLabel* label, const Observable<std::string>& text) {
    follow<std::string>(label, text, [label](const std::string& t) { label->setText(qt_text(t)); });
}

void bind_label(QAbstractButton* button, const Observable<std::string>& text) {
    follow<std::string>(button, text, [button](const std::string& t) { button->setText(qt_text(t)); });
}

void bind_style(QWidget* widget, const Observable<std::string>& style) {
    follow<std::string>(widget, style, [widget](const std::string& name) { set_style(widget, name); });
}

void bind_spin(QSpinBox* spin, Observable<int>& value, std::function<void(int)> command) {
    // The default command is made here, while the value is still writable; the overload called
    // next sees it as const.
    if (!command) command = [&value](int v) { value.set(v); };
    // std::as_const selects the const overload. Without it this function would call itself without
    // end.
    bind_spin(spin, std::as_const(value), std::move(command));
}

void bind_spin(QSpinBox* spin, const Observable<int>& value, std::function<void(int)> command) {
    follow<int>(spin, value, [spin](const int& v) {
        if (spin->value() == v) return;
        // A value beyond the box's range shows as the nearest limit, and the blocker keeps that
        // limit from being written back: in a 0 to 100 box, 150 shows as 100 while the observable
        // keeps 150.
        QSignalBlocker quiet(spin);
        spin->setValue(v);
    });
    if (command) QObject::connect(spin, &QSpinBox::valueChanged, spin, [command](int v) { command(v); });
}

void bind_slider(QAbstractSlider* slider, Observable<int>& value, std::function<void(int)> command) {
    if (!command) command = [&value](int v) { value.set(v); };
    bind_slider(slider, std::as_const(value), std::move(command));
}

void bind_slider(QAbstractSlider* slider, const Observable<int>& value, std::function<void(int)> command) {
    follow<int>(slider, value, [slider](const int& v) {
        if (slider->value() == v) return;
        // Blocking silences the slider for every listener, so other code connected to valueChanged
        // does not hear values set from here.
        QSignalBlocker quiet(slider);
        slider->setValue(v);
    });
    if (command) QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [command](int v) { command(v); });
}

void bind_check(QCheckBox* check, Observable<bool>& value, std::function<void(bool)> command) {
    follow<bool>(check, value, [check](const bool& v) {
        if (check->isChecked() == v) return;
        QSignalBlocker quiet(check);
        check->setChecked(v);
    });
    if (!command) command = [&value](bool v) { value.set(v); };
    QObject::connect(check, &QCheckBox::toggled, check, [command](bool v) { command(v); });
}

void bind_combo(QComboBox* combo, Observable<std::string>& value, std::function<void(const std::string&)> command) {
    follow<std::string>(combo, value, [combo](const std::string& v) {
        const QString text = qt_text(v);
        if (combo->currentText() == text) return;
        QSignalBlocker quiet(combo);
        // A text missing from the list of a combo that is not editable leaves the old selection in
        // place, and the observable keeps its value.
        const int index = combo->findText(text);
        if (index >= 0) {
            combo->setCurrentIndex(index);
        } else if (combo->isEditable()) {
            combo->setEditText(text);
        }
    });
    if (!command) command = [&value](const std::string& v) { value.set(v); };
    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                     [command](const QString& text) { command(text.toStdString()); });
}

void bind_double_spin(QDoubleSpinBox* spin, Observable<double>& value, std::function<void(double)> command) {
    // The comparison rounds the value through the box's own text. With 2 decimals, 0.713 becomes
    // "0.71" and then 0.71, which equals a box already at 0.71, so nothing is set.
    follow<double>(spin, value, [spin](const double& v) {
        // The operator's own keys come back here as the value they wrote: rewriting the
        // text then would turn a half-typed "1" into "1.0" and refuse the "." that follows.
        if (spin->value() == spin->valueFromText(spin->textFromValue(v))) return;
        QSignalBlocker quiet(spin);
        spin->setValue(v);
    });
    if (!command) command = [&value](double v) { value.set(v); };
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [command](double v) { command(v); });
}

void bind_line_edit(QLineEdit* edit, Observable<std::string>& value, std::function<void(const std::string&)> command) {
    follow<std::string>(edit, value, [edit](const std::string& v) {
        const QString text = qt_text(v);
        if (edit->text() == text) return;
        QSignalBlocker quiet(edit);
        edit->setText(text);
    });
    if (!command) command = [&value](const std::string& v) { value.set(v); };
    // editingFinished can come without a change, for example on Return in an untouched field;
    // comparing with the present value keeps the command from running then.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, &value, command] {
        const std::string text = edit->text().toStdString();
        if (text != value.get()) command(text);
    });
}

}  // namespace orvane
