/*
 * Builds tooltips and accessible names for controls, either from an explicit ControlHelp or from
 * the label that stands before a control in its layout. The second way starts at
 * name_after_labels, which hands the layout of root and of every widget below it to
 * name_in_layout. That walk pairs labels with widgets, namable picks the control to name, and
 * name_after writes the name and, where there is none, a tooltip. Names already present are left
 * alone, so set_control_help wins when it runs first.
 */
#include "ui/widgets/control_help.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include "ui/qt/text.h"

namespace orvane {

QString control_tooltip(const ControlHelp& help) {
    QString text = help.what;
    if (!help.keys.isEmpty()) text += "\nKey: " + help.keys;
    if (!help.midi.empty()) text += "\nMIDI: right-click to learn a control (" + qt_text(help.midi) + ")";
    return text;
}

void set_control_help(QWidget* control, const ControlHelp& help) {
    if (!help.name.isEmpty()) control->setAccessibleName(help.name);
    control->setToolTip(control_tooltip(help));
    control->setAccessibleDescription(help.what);
}

namespace {

// QSpinBox and QDoubleSpinBox are siblings under QAbstractSpinBox, with different minimum() types,
// hence the two casts. A spin box from 0 to 255 gives " (0 to 255)"; other kinds of control give
// nothing.
QString range_of(const QWidget* control) {
    if (const auto* spin = qobject_cast<const QSpinBox*>(control)) {
        return QString(" (%1 to %2)").arg(spin->minimum()).arg(spin->maximum());
    }
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control)) {
        return QString(" (%1 to %2)").arg(spin->minimum()).arg(spin->maximum());
    }
    return {};
}

// The keys a control of this kind takes, for its tooltip; empty for those that take none
// of their own.
QString keys_of(const QWidget* control) {
    if (qobject_cast<const QAbstractSpinBox*>(control)) return "type a value, Up/Down step";
    if (qobject_cast<const QComboBox*>(control)) return "Up/Down choose";
    if (qobject_cast<const QAbstractSlider*>(control)) return "Left/Right step";
    if (qobject_cast<const QLineEdit*>(control)) return "type, Tab leaves";
    return {};
}

// Buttons are judged by their text, since a caption already serves as a name. For the rest, a
// non-empty keys_of is what marks a widget as a control, so a kind added there also becomes
// namable here.
bool wants_a_name(const QWidget* w) {
    if (!w || !w->accessibleName().isEmpty()) return false;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().trimmed().isEmpty();
    return !keys_of(w).isEmpty();
}

// The control a label names: the widget itself, or the first unnamed control inside a
// plain holder (a field with its swatch or its note beside it).
QWidget* namable(QWidget* w) {
    if (!w || qobject_cast<QLabel*>(w)) return nullptr;
    if (wants_a_name(w)) return w;
    // A control that is already named or captioned ends the search. Without this a named spin box
    // would be searched like a holder, and the label would land on the line edit inside it.
    if (qobject_cast<QAbstractButton*>(w) || !keys_of(w).isEmpty()) return nullptr;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        if (wants_a_name(child)) return child;
    }
    return nullptr;
}

void name_after(QWidget* widget, const QLabel* label) {
    QWidget* control = namable(widget);
    if (!label || !control) return;
    // The colon and the mnemonic ampersand are not part of the name: "&Speed:" becomes "Speed".
    const QString name = label->text().remove(':').remove('&').trimmed();
    if (name.isEmpty()) return;
    control->setAccessibleName(name);
    if (control->toolTip().isEmpty()) control->setToolTip(name + range_of(control) + "\nKey: " + keys_of(control));
}

// Pairs by cell, not by the order in which items were added, because a grid may be filled in any
// order. Controls in column 0 have no left neighbour and are skipped.
void name_in_grid(QGridLayout* grid) {
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        QWidget* control = grid->itemAt(i)->widget();
        if (column == 0 || !namable(control)) continue;
        QLayoutItem* left = grid->itemAtPosition(row, column - 1);
        name_after(control, left ? qobject_cast<QLabel*>(left->widget()) : nullptr);
    }
}

void name_in_layout(QLayout* layout) {
    if (!layout) return;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) name_in_grid(grid);
    const QLabel* last_label = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->layout()) name_in_layout(item->layout());
        QWidget* w = item->widget();
        if (!w) continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            last_label = label;
            continue;
        }
        // Grid items were paired by position above; pairing them by insertion order as well could
        // attach the wrong label.
        if (!qobject_cast<QGridLayout*>(layout)) name_after(w, last_label);
        // A label names just the next widget. In label, field, button the button gets no name from
        // the label; spacers and nested layouts in between do not use the label up.
        last_label = nullptr;
    }
}

}  // namespace

// A widget's layout() gives its top layout alone, so nested layouts are reached by recursion and
// the layouts of child widgets by this loop. Widgets without a layout are skipped.
void name_after_labels(QWidget* root) {
    name_in_layout(root->layout());
    for (QWidget* child : root->findChildren<QWidget*>()) name_in_layout(child->layout());
}

}  // namespace orvane
