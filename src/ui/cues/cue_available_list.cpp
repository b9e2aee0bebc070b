/*
 * Shows cue names in a multi-select list and passes the first chosen one to the app's cues. The
 * names are held twice, as rows in the Qt model and as plain strings in names_, and a row number
 * links the two. Refilling the list therefore has to replace both together and carry the selection
 * over by name.
 */
#include "ui/cues/cue_available_list.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "console/app.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {

CueAvailableList::CueAvailableList(QWidget* pane, QVBoxLayout* column, App& app) : app_(app) {
    auto* caption = new QLabel("Available Cues (multi-select)", pane);
    set_style(caption, "Caption.TLabel");
    column->addWidget(caption);
    list_ = new QListView(pane);
    list_->setObjectName("available_cues");
    list_->setAccessibleName("Available Cues");
    model_ = new QStringListModel(list_);
    list_->setModel(model_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    list_->setMinimumWidth(char_width(list_, 28));
    // Seven rows where the window has room; a 720 px window gets fewer.
    list_->setMaximumHeight(list_->fontMetrics().lineSpacing() * 7 + 8);
    list_->setMinimumHeight(list_->fontMetrics().lineSpacing() * 3 + 8);
    set_style(list_, "AvailableCues.TListbox");
    // The handler holds this object while the connection lives as long as the pane and the
    // selection model, so the object must not go before them.
    QObject::connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, pane, [this] {
        const auto names = chosen();
        // With several rows chosen, the topmost one is selected; clearing the choice leaves the
        // selected cue as it is.
        if (!names.empty()) app_.cues.select_cue(names.front(), false);
    });
    column->addWidget(list_);
}

void CueAvailableList::list(const std::vector<std::string>& names) {
    // This must be read before names_ changes, because chosen() turns row numbers into names
    // through it.
    const auto kept = chosen();
    names_ = names;
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) rows.push_back(qt_text(name));
    // Without the block, refilling and reselecting would run the handler above and select a cue
    // nobody picked.
    QSignalBlocker quiet(list_->selectionModel());
    model_->setStringList(rows);
    if (kept.empty()) return;
    const std::set<std::string> wanted(kept.begin(), kept.end());
    QItemSelection selection;
    for (std::size_t r = 0; r < names.size(); ++r) {
        // Matching is by name, so a chosen cue keeps its choice when its row moves, and a name
        // listed twice is chosen in both rows.
        if (!wanted.count(names[r])) continue;
        const QModelIndex index = model_->index(static_cast<int>(r));
        selection.select(index, index);
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::Select);
}

std::vector<std::string> CueAvailableList::chosen() const {
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) rows.push_back(index.row());
    // Qt promises no order for the selected indexes, so they are sorted into list order.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    for (int row : rows) {
        if (row >= 0 && static_cast<std::size_t>(row) < names_.size())
            names.push_back(names_[static_cast<std::size_t>(row)]);
    }
    return names;
}

}  // namespace orvane
