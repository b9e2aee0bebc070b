#pragma once
// The parts every channel control row is built from (name, selector, value and mode
// labels, lock box), and the range rule the range selectors share.
#include <QString>
#include <span>
#include <utility>

#include "core/channel_tables.h"
#include "core/observable.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

namespace orvane {

// A grid without margins on row, which takes the "ControlRow.TFrame" style.
QGridLayout* control_row_grid(QWidget* row);
// A fixed-width caption at column 0.
QLabel* add_name_label(QGridLayout* grid, const QString& text, int chars);
// The yellow value label at column.
QLabel* add_value_label(QGridLayout* grid, const QString& text, int chars, int column);
// The text-less lock box at column, bound to lock; nothing without a lock.
QCheckBox* add_lock_box(QGridLayout* grid, Observable<bool>* lock, int column);
// The muted mode-text label on row 1 from column 1 over span columns.
QLabel* add_mode_label(QGridLayout* grid, const QString& text, int chars, int span);
// A read-only selector of the range names, 18 characters wide, at column 1.
QComboBox* add_range_combo(QGridLayout* grid, std::span<const NamedRange> ranges);

// The selected range's bounds; 0..255 when the selection is none of ranges.
std::pair<int, int> selected_bounds(const QComboBox* combo, std::span<const NamedRange> ranges);
// When value is outside the selected range, selects the first range holding it (if
// any); returns the bounds selected afterwards.
std::pair<int, int> follow_value_range(QComboBox* combo, std::span<const NamedRange> ranges, int value);

}  // namespace orvane
