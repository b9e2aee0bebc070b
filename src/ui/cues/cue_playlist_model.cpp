/*
 * Turns a borrowed list of JSON entries into table cells, building text, colours, fonts and
 * tooltips when the view asks for them. The row count is a cached copy, so whoever edits the list
 * calls entries_changed() afterwards to bring the view back in step. Two marks lie over the plain
 * text: one for the row now showing and one for entries the missing query reports. Both are worked
 * out in data() from current_ and the query, so changing a mark only needs a repaint.
 */
#include "ui/cues/cue_playlist_model.h"

#include <QColor>
#include <QFont>

#include "ui/qt/text.h"

namespace orvane {
namespace {

// The row of the step showing: a fill that reads on the dark table, selected or not.
constexpr const char* CURRENT_ROW_FILL = "#1f6f43";
constexpr const char* CURRENT_ROW_TEXT = "#ffffff";
// An entry whose cue is gone plays a dark step: its name reads as a warning.
constexpr const char* MISSING_TEXT = "#ff7070";

constexpr int COLUMNS = 3;
const char* const HEADERS[COLUMNS] = {"Cue", "Time (ms)", "Beats"};

}  // namespace

// The list is held by reference and must outlive the model; the row count is taken here and stays
// until entries_changed().
CuePlaylistModel::CuePlaylistModel(const Json& entries, MissingQuery missing, QObject* parent)
    : QAbstractTableModel(parent),
      entries_(entries),
      missing_(std::move(missing)),
      rows_(static_cast<int>(entries.size())) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int CuePlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int CuePlaylistModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant CuePlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < COLUMNS)
        return QString(HEADERS[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant CuePlaylistModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // The working list may have shrunk before the view heard of it.
    if (!index.isValid() || !entries_.is_array() || row >= static_cast<int>(entries_.size())) return {};
    const Json& entry = entries_[static_cast<std::size_t>(row)];
    if (!entry.is_object()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return display(entry, index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                           : Qt::AlignRight | Qt::AlignVCenter);
        // Only the current row gets a fill, so a missing cue is told by its text alone.
        case Qt::BackgroundRole:
            return row == current_ ? current_mark(role) : QVariant();
        case Qt::FontRole:
        case Qt::ForegroundRole:
            // The current row wins over the missing mark: a missing cue now showing is bold and
            // white, not italic and red, while its tooltip still gives the warning.
            if (row == current_) return current_mark(role);
            return missing_mark(row, entry, role);
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return missing_mark(row, entry, role);
        default:
            return {};
    }
}

QVariant CuePlaylistModel::display(const Json& entry, int column) const {
    // A key the entry lacks falls back to an empty name, 0 ms or 1 beat, the last shown as "1.00".
    if (column == 0) return qt_text(entry.value("cue", ""));
    if (column == 1) return QString::number(entry.value("ms", 0));
    return QString::number(entry.value("beats", 1.0), 'f', 2);
}

QVariant CuePlaylistModel::missing_mark(int row, const Json& entry, int role) const {
    const std::string cue = entry.value("cue", "");
    // Without a query no entry counts as missing.
    if (!missing_ || !missing_(static_cast<std::size_t>(row), cue)) return {};
    if (role == Qt::ForegroundRole) return QColor(MISSING_TEXT);
    if (role == Qt::FontRole) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    // Reached for the tooltip and the accessible description, which share this sentence.
    return QString("Cue '%1' is not in the cue library: this step stays dark.").arg(qt_text(cue));
}

QVariant CuePlaylistModel::current_mark(int role) const {
    if (role == Qt::BackgroundRole) return QColor(CURRENT_ROW_FILL);
    if (role == Qt::ForegroundRole) return QColor(CURRENT_ROW_TEXT);
    QFont font;
    font.setBold(true);
    return font;
}

void CuePlaylistModel::entries_changed() {
    const int rows = static_cast<int>(entries_.size());
    // A new length needs a reset, with rows_ changed between begin and end so the view never sees
    // a count it was not told of. The reset also clears the view's selection, which the caller has
    // to restore. An equal length, such as after a move, keeps the selection and only repaints.
    if (rows != rows_) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    if (rows_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, COLUMNS - 1));
}

void CuePlaylistModel::cues_changed() {
    if (rows_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, 0));
}

void CuePlaylistModel::set_current(int row) {
    // current_ changes before the signals go out, so a view that repaints at once reads the new
    // mark. Going from row 2 to -1 repaints row 2 alone, since rows outside the table are skipped.
    const int before = std::exchange(current_, row);
    for (int r : {before, row}) {
        if (r >= 0 && r < rows_) Q_EMIT dataChanged(index(r, 0), index(r, COLUMNS - 1));
    }
}

}  // namespace orvane
