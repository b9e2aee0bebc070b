#pragma once
// The controls every Settings page is made of: labels by role, guarded command buttons,
// spin boxes bound to the engine, the labelled panel and the two-column form row.
#include <QString>
#include <functional>

#include "audio/sound_settings.h"
#include "core/observable.h"

class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace orvane {

class App;
struct Host;

// A label in the plain look, or in a named one ("Note.TLabel", "Reading.TLabel", ...).
QLabel* text_label(const QString& text, QWidget* parent, const char* style = nullptr);
// A button for an operation that may not exist yet: disabled, "Unavailable" beside it.
QWidget* optional_button(const QString& text, QWidget* parent, App& app, const std::function<void()>& fn);
QDoubleSpinBox* double_spin(QWidget* parent, SettingRange range, double step, int decimals, Observable<double>& value);
QSpinBox* int_spin(QWidget* parent, int low, int high, Observable<int>& value, std::function<void(int)> command = {});
// A value held read-only (the master) changes only through command.
QSpinBox* int_spin(QWidget* parent, int low, int high, const Observable<int>& value, std::function<void(int)> command);
// Runs "Save Main Config", as the File menu does.
QPushButton* save_main_config_button(QWidget* parent, Host& host);
QGroupBox* panel(const QString& title, QWidget* parent);
// "Label:" and control, one row of a two-column form.
void form_row(QGridLayout* grid, int row, int column, const QString& label, QWidget* control);

}  // namespace orvane
