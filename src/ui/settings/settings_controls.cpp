/*
 * Builds the small widgets that settings forms are assembled from: labels, buttons, bound spin
 * boxes, panels and label-and-control rows. Spin boxes are given their limits and width first and
 * are tied to an observable value last. The widgets belong to the parent passed in, so callers
 * keep the returned pointers only for layout and further setup.
 */
#include "ui/settings/settings_controls.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <string>

#include "console/app.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_button.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {

QLabel* text_label(const QString& text, QWidget* parent, const char* style) {
    auto* label = new QLabel(text, parent);
    if (style) set_style(label, style);
    return label;
}

QWidget* optional_button(const QString& text, QWidget* parent, App& app, const std::function<void()>& fn) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // An empty function is replaced by one that does nothing, so the button never holds an empty
    // callable; it is disabled below as well.
    auto* button = guarded_button(
        holder, text, app, fn ? fn : [] {});
    row->addWidget(button, 1);
    if (!fn) {
        button->setEnabled(false);
        row->addWidget(text_label("Unavailable", holder, "Note.TLabel"));
    }
    return holder;
}

QDoubleSpinBox* double_spin(QWidget* parent, SettingRange range, double step, int decimals, Observable<double>& value) {
    auto* spin = new QDoubleSpinBox(parent);
    // Decimals come before the range because Qt rounds the limits to the current precision: at the
    // default of 2, a low of 0.001 would become 0.00. The range comes before the binding, since a
    // new box stops at 99.99 and would clamp a larger value.
    spin->setDecimals(decimals);
    spin->setRange(range.low, range.high);
    spin->setSingleStep(step);
    spin->setFixedWidth(char_width(spin, 10));
    bind_double_spin(spin, value);
    return spin;
}

namespace {

QSpinBox* sized_spin(QWidget* parent, int low, int high) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setFixedWidth(char_width(spin, 10));
    return spin;
}

}  // namespace

QSpinBox* int_spin(QWidget* parent, int low, int high, Observable<int>& value, std::function<void(int)> command) {
    QSpinBox* spin = sized_spin(parent, low, high);
    bind_spin(spin, value, std::move(command));
    return spin;
}

// Takes the value as const, so an edit is meant to reach the setting through the command.
QSpinBox* int_spin(QWidget* parent, int low, int high, const Observable<int>& value, std::function<void(int)> command) {
    QSpinBox* spin = sized_spin(parent, low, high);
    bind_spin(spin, value, std::move(command));
    return spin;
}

QPushButton* save_main_config_button(QWidget* parent, Host& host) {
    // Runs the registered command instead of saving directly, so the button and other users of
    // that command do the same thing.
    return guarded_button(parent, "Save Main Config", host.app,
                          [&host] { host.commands.run(Command::save_main_config); });
}

QGroupBox* panel(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    set_style(box, "Panel.TLabelframe");
    return box;
}

// Fills two grid columns: column 2 puts the label in 2 and the control in 3. The control needs its
// parent beforehand, because the label is created under the same one.
void form_row(QGridLayout* grid, int row, int column, const QString& label, QWidget* control) {
    grid->addWidget(text_label(label, control->parentWidget()), row, column);
    grid->addWidget(control, row, column + 1, Qt::AlignLeft);
}

}  // namespace orvane
