#include "ui/widgets/control_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/char_label.h"
#include "ui/widgets/styles.h"

namespace orvane {
QGridLayout* control_row_grid(QWidget* row) {
    set_style(row, "ControlRow.TFrame");
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    return grid;
}

QLabel* add_name_label(QGridLayout* grid, const QString& text, int chars) {
    auto* name = new QLabel(text, grid->parentWidget());
    name->setFixedWidth(char_width(name, chars));
    grid->addWidget(name, 0, 0);
    return name;
}

QLabel* add_value_label(QGridLayout* grid, const QString& text, int chars, int column) {
    auto* value = new QLabel(text, grid->parentWidget());
    set_style(value, "Value.TLabel");
    value->setFixedWidth(char_width(value, chars));
    grid->addWidget(value, 0, column);
    return value;
}

// The null check comes before the box is made, so a row without a lock leaves its column empty.
// Callers must expect nullptr.
QCheckBox* add_lock_box(QGridLayout* grid, Observable<bool>* lock, int column) {
    if (!lock) return nullptr;
    auto* box = new QCheckBox(grid->parentWidget());
    bind_check(box, *lock);
    grid->addWidget(box, 0, column);
    return box;
}

QLabel* add_mode_label(QGridLayout* grid, const QString& text, int chars, int span) {
    auto* mode = new CharLabel(chars, text, grid->parentWidget());
    set_style(mode, "Mode.TLabel");
    grid->addWidget(mode, 1, 1, 1, span);
    return mode;
}

QComboBox* add_range_combo(QGridLayout* grid, std::span<const NamedRange> ranges) {
    auto* combo = new QComboBox(grid->parentWidget());
    combo->setEditable(false);
    for (const NamedRange& range : ranges) combo->addItem(qt_text(range.name));
    combo->setMinimumContentsLength(18);
    // Sizes the selector by the 18 characters set above rather than by its longest range name, so
    // rows with different ranges line up.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumWidth(char_width(combo, 6));  // gives way in a narrow window
    grid->addWidget(combo, 0, 1);
    grid->setColumnStretch(1, 1);
    return combo;
}

// Matches by displayed name, so of two ranges with the same name the first one's bounds are
// returned whichever was chosen.
std::pair<int, int> selected_bounds(const QComboBox* combo, std::span<const NamedRange> ranges) {
    const QString selected = combo->currentText();
    for (const NamedRange& range : ranges) {
        if (qt_text(range.name) == selected) return {range.low, range.high};
    }
    return {0, 255};
}

std::pair<int, int> follow_value_range(QComboBox* combo, std::span<const NamedRange> ranges, int value) {
    const auto [low, high] = selected_bounds(combo, ranges);
    // The current selection is tried first, so where ranges overlap a value inside the selected
    // one does not make the selector jump.
    if (value >= low && value <= high) return {low, high};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (value >= ranges[i].low && value <= ranges[i].high) {
            // The index works for both because add_range_combo adds the names in order. With
            // ranges 0..127 and 128..255 and the first selected, value 200 selects index 1 and
            // returns {128, 255}. The change emits the combo's signals before this function
            // returns.
            combo->setCurrentIndex(static_cast<int>(i));
            return {ranges[i].low, ranges[i].high};
        }
    }
    return {low, high};
}

}  // namespace orvane
