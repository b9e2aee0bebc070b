#pragma once
// The playlist table's rows, read from the working entries on demand: a list of any length
// costs only the rows in view, so loading a long playlist never fills a widget per entry.
#include <QAbstractTableModel>
#include <functional>
#include <string>

#include "core/json.h"

namespace orvane {

class CuePlaylistModel : public QAbstractTableModel {
public:
    // True when the entry at row names a cue the library does not hold.
    using MissingQuery = std::function<bool(std::size_t row, const std::string& cue)>;
    CuePlaylistModel(const Json& entries, MissingQuery missing, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The entries changed: a new length starts the rows afresh, the same length repaints them.
    void entries_changed();
    // Cues came or went: only the marks of missing cues can differ.
    void cues_changed();
    void set_current(int row);
    int current() const { return current_; }

private:
    QVariant display(const Json& entry, int column) const;
    QVariant missing_mark(int row, const Json& entry, int role) const;
    QVariant current_mark(int role) const;

    const Json& entries_;
    MissingQuery missing_;
    int rows_ = 0;
    int current_ = -1;
};

}  // namespace orvane
