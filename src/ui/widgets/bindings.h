#pragma once
// One-line bindings of widgets to the engine's observable values. A binding follows the
// value on every write and ends with the widget; the App outlives every widget.
#include <QObject>
#include <QWidget>
#include <functional>
#include <string>

#include "core/observable.h"

class QAbstractButton;
class QAbstractSlider;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace orvane {

// Runs on_change(value) now and on every write, until widget is destroyed.
template <class T>
void follow(QWidget* widget, const Observable<T>& value, std::function<void(const T&)> on_change) {
    on_change(value.get());
    const auto id = value.watch(on_change);
    QObject::connect(widget, &QObject::destroyed, [&value, id] { value.unwatch(id); });
}

// Any widget with a text (label, button) shows the value.
void bind_label(QLabel* label, const Observable<std::string>& text);
void bind_label(QAbstractButton* button, const Observable<std::string>& text);
// The widget takes the named style the value holds ("SendLive.TLabel", ...).
void bind_style(QWidget* widget, const Observable<std::string>& style);
// The widget shows the value; the operator's changes go to command (default: write it).
void bind_spin(QSpinBox* spin, Observable<int>& value, std::function<void(int)> command = {});
void bind_slider(QAbstractSlider* slider, Observable<int>& value, std::function<void(int)> command = {});
// A value the widget may not write: only command hears the operator's changes (none
// without one).
void bind_spin(QSpinBox* spin, const Observable<int>& value, std::function<void(int)> command);
void bind_slider(QAbstractSlider* slider, const Observable<int>& value, std::function<void(int)> command);
void bind_check(QCheckBox* check, Observable<bool>& value, std::function<void(bool)> command = {});
void bind_combo(QComboBox* combo, Observable<std::string>& value, std::function<void(const std::string&)> command = {});
// Only the operator's changes write: a value with more decimals than the box shows
// (0.713 in a 2-decimal box) stays as it is until the operator changes it.
void bind_double_spin(QDoubleSpinBox* spin, Observable<double>& value, std::function<void(double)> command = {});
// The operator's text is written when the edit is finished (Enter or leaving the field),
// so a half-typed address never becomes the value.
void bind_line_edit(QLineEdit* edit, Observable<std::string>& value,
                    std::function<void(const std::string&)> command = {});

}  // namespace orvane
