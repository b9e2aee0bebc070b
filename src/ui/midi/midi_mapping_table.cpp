/*
 * Shows the MIDI mappings as a read-only grid and keeps the row colours in step with the engine's
 * selected and active keys. rebuild() fills the cells from midi_mapping_rows() and notes each
 * key's row in row_of_, where later restyles look it up. A choice by the operator runs through
 * follow_selection(), which stores midi_selected_key before it emits. A moved control runs through
 * mark_active() and a timer to restyle_pending_active(). refreshing_ keeps the selection changes
 * that rebuild() makes itself from being taken for the operator's.
 */
#include "ui/midi/midi_mapping_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <utility>

#include "midi/midi_control.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

struct Column {
    const char* heading;
    int width;
};
// The order is shared: the cells array in rebuild() must follow it and have an entry for each
// column, or its loop reads past the end. Columns 0 (key), 1 (target) and 10 (duplicate) are also
// read back by number.
constexpr Column COLUMNS[] = {{"MIDI Input", 150}, {"Target", 240},          {"Type", 90},
                              {"Mode", 110},       {"Knob Scale", 90},       {"Reverse", 70},
                              {"Piano", 60},       {"Active LED", 150},      {"Not Active LED", 150},
                              {"Behavior", 130},   {"Duplicate Target", 130}};

constexpr const char* ACTIVE_ROW = "#2c4636";
constexpr const char* DUPLICATE_ROW = "#5a4420";
constexpr const char* SELECTED_ROW = "#1f3950";

}  // namespace

MidiMappingTable::MidiMappingTable(MidiControl& midi, QWidget* parent)
    : QTableWidget(0, static_cast<int>(std::size(COLUMNS)), parent), midi_(midi) {
    for (int c = 0; c < columnCount(); ++c) {
        setHorizontalHeaderItem(c, new QTableWidgetItem(COLUMNS[c].heading));
        setColumnWidth(c, COLUMNS[c].width);
    }
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selected row shows its own colour (rows paint their highlight themselves).
    set_style(this, "MidiMappings.Treeview");
    // Room for 14 rows, the header and 4 pixels: with 30-pixel rows and a 25-pixel header, 30 * 14
    // + 25 + 4 = 449.
    setMinimumHeight(verticalHeader()->defaultSectionSize() * 14 + horizontalHeader()->sizeHint().height() + 4);

    active_timer_.setSingleShot(true);
    active_timer_.setInterval(50);
    connect(&active_timer_, &QTimer::timeout, this, [this] { restyle_pending_active(); });
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!refreshing_) follow_selection();
    });
}

void MidiMappingTable::follow_selection() {
    const auto key = selected_key();
    // The new key is stored before any row is restyled, because restyle_row() compares with
    // midi_selected_key; the old row would otherwise keep its selected colour. No selection is
    // stored as an empty key.
    const std::string old_selected = std::exchange(midi_.midi_selected_key, key.value_or(std::string()));
    // The row left behind loses the selected colour, also when nothing is selected now.
    for (const std::string& changed : {old_selected, midi_.midi_selected_key})
        if (auto it = row_of_.find(changed); it != row_of_.end()) restyle_row(it->second);
    if (!key) {
        Q_EMIT selection_cleared();
        return;
    }
    // A key without a row gives -1, and the signal then carries an empty target.
    const int row = row_of_.count(*key) ? row_of_[*key] : -1;
    Q_EMIT row_chosen(qt_text(*key), row >= 0 && item(row, 1) ? item(row, 1)->text() : QString());
}

void MidiMappingTable::rebuild(const std::optional<std::string>& selected) {
    refreshing_ = true;
    std::string chosen = selected ? *selected : midi_.midi_selected_key;
    // A key whose mapping is gone is dropped here, so the engine is not left with a selected key
    // that has no row to show.
    if (!midi_.midi_mappings.contains(chosen)) chosen.clear();
    midi_.midi_selected_key = chosen;

    const auto rows = midi_.midi_mapping_rows();
    setUpdatesEnabled(false);
    clearSelection();
    setRowCount(static_cast<int>(rows.size()));
    // Rows may have moved or gone, so old positions must not survive for a later restyle to find.
    row_of_.clear();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const MidiMappingRow& row = rows[static_cast<std::size_t>(r)];
        const std::string* cells[] = {&row.key,          &row.target,   &row.type,     &row.mode,
                                      &row.knob_scale,   &row.reverse,  &row.piano,    &row.active_led,
                                      &row.inactive_led, &row.behavior, &row.duplicate};
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* cell = item(r, c);
            // Cells of earlier rebuilds are reused; an item is made just where the table has none,
            // and setItem() gives the table its ownership.
            if (!cell) setItem(r, c, cell = new QTableWidgetItem);
            cell->setText(qt_text(*cells[c]));
        }
        row_of_[row.key] = r;
        // Comes after the texts are set, since restyle_row() reads the key and the duplicate mark
        // from the cells.
        restyle_row(r);
    }
    // The loop has just painted this key as active, so the next timer run must compare with it.
    shown_active_ = midi_.midi_active_key;
    if (auto it = row_of_.find(chosen); it != row_of_.end()) {
        selectRow(it->second);
        scrollToItem(item(it->second, 0));
        // Typing in an entry of the window goes on: only a focus elsewhere moves here.
        if (!qobject_cast<QLineEdit*>(QApplication::focusWidget())) setFocus();
    } else {
        // Removing the selected row would otherwise select its neighbour.
        setCurrentIndex(QModelIndex());
        clearSelection();
    }
    setUpdatesEnabled(true);
    // Reset last, so that selectRow() and clearSelection() above do not reach follow_selection().
    refreshing_ = false;
}

// Picks one colour per row by rank: active, then selected, then duplicate. A row that is both
// active and selected shows ACTIVE_ROW, and turns to SELECTED_ROW once another control becomes
// active.
void MidiMappingTable::restyle_row(int row) {
    if (row < 0 || row >= rowCount() || !item(row, 0)) return;
    const std::string key = std_text(item(row, 0)->text());
    const bool shared = item(row, 10) && !item(row, 10)->text().isEmpty();
    const char* colour = nullptr;
    // Active wins: it is the one that moves while the operator watches.
    if (key == midi_.midi_active_key) {
        colour = ACTIVE_ROW;
    } else if (key == midi_.midi_selected_key) {
        colour = SELECTED_ROW;
    } else if (shared) {
        colour = DUPLICATE_ROW;
    }
    // A default brush takes the cell's own colour away again, so a plain row falls back to the
    // table's style.
    const QBrush background = colour ? QBrush(QColor(colour)) : QBrush();
    const QBrush foreground = colour ? QBrush(Qt::white) : QBrush();
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* cell = item(row, c);
        // Unchanged cells are left alone: a rebuild of 1,000 plain rows then sets nothing.
        if (!cell || cell->background() == background) continue;
        cell->setBackground(background);
        cell->setForeground(foreground);
    }
}

void MidiMappingTable::mark_active(const std::string&) {
    // A running timer is not restarted, or a steady stream of messages would put the restyle off
    // until it stopped. Messages at 0, 10 and 40 ms give one restyle at about 50 ms, for the key
    // that is active by then.
    if (!active_timer_.isActive()) active_timer_.start();
}

void MidiMappingTable::restyle_pending_active() {
    const std::string now = midi_.midi_active_key;
    if (now == shown_active_) return;
    const std::string before = shown_active_;
    shown_active_ = now;
    // Either key may have no row, such as the empty key before any control has moved; it is then
    // skipped.
    for (const std::string& key : {before, now})
        if (auto it = row_of_.find(key); it != row_of_.end()) restyle_row(it->second);
}

std::optional<std::string> MidiMappingTable::selected_key() const {
    const auto rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
    if (rows.isEmpty()) return std::nullopt;
    const QTableWidgetItem* cell = item(rows.front().row(), 0);
    if (!cell) return std::nullopt;
    return std_text(cell->text());
}

}  // namespace orvane
