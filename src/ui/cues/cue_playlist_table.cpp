/*
 * Shows the working entries in a table and turns its buttons and double clicks into edits of the
 * shared editor. An edit changes the editor, then goes through edited(), which refreshes the
 * model, sets the selection and commits silently. The model reads the editor's entries by
 * reference, so refresh() must follow each change of the list. Rows travel as ordered sets of row
 * numbers, which lets the code take the first as the lowest and join neighbours into ranges.
 */
#include "ui/cues/cue_playlist_table.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "console/app.h"
#include "ui/cues/cue_available_list.h"
#include "ui/cues/cue_playlist_model.h"
#include "ui/host/guarded_command.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {

CuePlaylistTable::CuePlaylistTable(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor,
                                   const CueAvailableList& available, Actions actions)
    : app_(app), editor_(editor), available_(available), actions_(std::move(actions)) {
    // The table comes first because it creates the model that the library watch below uses.
    make_table(pane, column);
    add_edit_buttons(pane, column);
    library_watch_ = app_.cues.library_changed.connect([this] { model_->cues_changed(); });
}

CuePlaylistTable::~CuePlaylistTable() {
    // The watch's lambda holds this, so it must not stay connected after the table is gone.
    app_.cues.library_changed.disconnect(library_watch_);
}

void CuePlaylistTable::make_table(QWidget* pane, QVBoxLayout* column) {
    auto* caption = new QLabel("Playlist Entries", pane);
    set_style(caption, "Caption.TLabel");
    column->addWidget(caption);
    model_ = new CuePlaylistModel(
        editor_.entries,
        [this](std::size_t /*row*/, const std::string& cue) { return app_.playlist.cue_missing(cue); }, pane);
    table_ = new QTableView(pane);
    table_->setModel(model_);
    table_->setColumnWidth(0, 210);
    table_->setColumnWidth(1, 90);
    table_->setColumnWidth(2, 72);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setProperty(STYLE_PROPERTY, "Playlist.Treeview");
    // The height runs from three to nine rows plus the header: with rows of 30 and a header of 28
    // pixels, from 118 to 298. Longer lists scroll.
    const int header = table_->horizontalHeader()->sizeHint().height() + 4;
    table_->setMaximumHeight(table_->verticalHeader()->defaultSectionSize() * 9 + header);
    table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 3 + header);
    // A double click edits the clicked row alone, even when more rows are selected; the cue column
    // does nothing.
    QObject::connect(table_, &QTableView::doubleClicked, pane, [this](const QModelIndex& index) {
        guarded(app_, "Playlist", [&] {
            if (index.column() == 1) edit_times({index.row()});
            if (index.column() == 2) edit_beats({index.row()});
        });
    });
    column->addWidget(table_, 1);
}

void CuePlaylistTable::remove_rows() {
    // The rows are fixed before the question, so what is removed is what the operator was asked
    // about.
    const PlaylistEditor::Rows rows = selected_rows();
    if (rows.empty()) return;
    const std::string count = std::to_string(rows.size());
    if (!app_.dialogs.ask_yes_no("Remove",
                                 "Remove " + count + (rows.size() == 1 ? " row" : " rows") + " from the playlist?"))
        return;
    editor_.remove(rows);
    edited({});
}

void CuePlaylistTable::add_edit_buttons(QWidget* pane, QVBoxLayout* column) {
    // Each text is both the button's label and the name its command is guarded under. The lambdas
    // read the selection when clicked, not when built.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Add >>", [this] { add_entries(available_.chosen()); }},
        {"Add All", [this] { add_entries(available_.names()); }},
        {"Remove", [this] { remove_rows(); }},
        {"Move Up", [this] { edited(editor_.move_up(selected_rows())); }},
        {"Move Down", [this] { edited(editor_.move_down(selected_rows())); }},
        {"Edit Time", [this] { edit_times(selected_rows()); }},
        {"Edit Beats", [this] { edit_beats(selected_rows()); }},
        {"Play Selected", [this] { play_selected(); }},
        {"Reset From Config", [this] { actions_.reload(); }},
        {"Save Main Config", [this] { actions_.commit(false); }},
    };
    auto* grid = new QGridLayout;
    int at = 0;
    for (const auto& [text, run] : commands) {
        auto* button = new QPushButton(text, pane);
        button->setFocusPolicy(Qt::NoFocus);
        // Text and command are copied into the lambda because the array ends with this method
        // while the buttons live on.
        QObject::connect(button, &QPushButton::clicked, pane,
                         [this, text = text, run = run] { guarded(app_, text, run); });
        // Four buttons to a row: number 5, "Edit Time", lands in row 1, column 1, both counted
        // from 0.
        grid->addWidget(button, at / 4, at % 4);
        grid->setColumnStretch(at % 4, 1);
        ++at;
    }
    column->addLayout(grid);
}

void CuePlaylistTable::add_entries(const std::vector<std::string>& names) {
    // An empty choice stops here, as the last added row is read below without a check. That row
    // alone ends up selected.
    if (names.empty()) return;
    const auto added = editor_.add(names);
    edited({*added.rbegin()});
}

void CuePlaylistTable::play_selected() {
    const auto rows = selected_rows();
    // A selection in the table goes before one in the available list, and of several rows the
    // topmost is played.
    if (!rows.empty()) {
        actions_.fire(editor_.entries[static_cast<std::size_t>(*rows.begin())]["cue"].get<std::string>());
    } else if (const auto names = available_.chosen(); !names.empty()) {
        actions_.fire(names.front());
    }
}

void CuePlaylistTable::edited(const PlaylistEditor::Rows& select) {
    // The rows to select are those as numbered after the edit, so a moved entry stays selected in
    // its new place.
    refresh(select, true);
    actions_.commit(true);
}

void CuePlaylistTable::refresh(PlaylistEditor::Rows select, bool force) {
    select = editor_.valid(select);
    // The mark is read before the model changes and set again by the new count: with row 11
    // current and the list cut to 8 rows, it becomes -1.
    const int current = model_->current();
    model_->entries_changed();
    model_->set_current(current < model_->rowCount() ? current : -1);
    // This comes after entries_changed() because a model reset empties the selection; compared
    // here, a lost selection differs from the one asked for and is set again.
    if (force || selected_rows() != select) this->select(select);
}

// Adjacent rows go in as one range: selecting every row of a long list stays one step.
void CuePlaylistTable::select(const PlaylistEditor::Rows& rows) {
    QItemSelection selection;
    // This relies on the rows coming in ascending order: 2, 3, 4 and 7 become the ranges 2 to 4
    // and 7 to 7.
    for (auto it = rows.begin(); it != rows.end();) {
        const int first = *it;
        int last = first;
        while (++it != rows.end() && *it == last + 1) last = *it;
        selection.select(model_->index(first, 0), model_->index(last, 0));
    }
    // Only the table's own signals are held back; the selection model still reports the change, so
    // the view repaints.
    QSignalBlocker quiet(table_);
    // The ranges cover the first column, and the Rows flag widens them to whole rows.
    table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CuePlaylistTable::mark_current(int row) {
    // The position display calls this on every timer tick, so an unchanged row must do nothing:
    // otherwise the table would scroll back each time and the operator could not look elsewhere
    // between steps.
    if (row == model_->current()) return;
    model_->set_current(row);
    if (row >= 0 && row < model_->rowCount()) table_->scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
}

PlaylistEditor::Rows CuePlaylistTable::selected_rows() const {
    PlaylistEditor::Rows rows;
    if (!table_->selectionModel()) return rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
    return rows;
}

void CuePlaylistTable::edit_times(const PlaylistEditor::Rows& rows) {
    if (rows.empty()) return;
    // The dialog opens with the topmost row's time, or 1500 if it has none, and the answer goes to
    // all the given rows. Cancelling leaves without an edit or a commit.
    const int first = editor_.entries[static_cast<std::size_t>(*rows.begin())].value("ms", 1500);
    const auto answer = app_.dialogs.ask_number("Playlist Time", "Entry time in ms:", first, 100, 600000);
    if (!answer) return;
    // The dialog answers with a fraction but times are whole: 1499.6 becomes 1500.
    editor_.set_time(rows, static_cast<int>(std::lround(*answer)));
    edited(rows);
}

void CuePlaylistTable::edit_beats(const PlaylistEditor::Rows& rows) {
    if (rows.empty()) return;
    // As with times, the topmost row gives the starting value, here 1 beat if it has none; the
    // answer is passed on unrounded.
    const double first = editor_.entries[static_cast<std::size_t>(*rows.begin())].value("beats", 1.0);
    const auto answer = app_.dialogs.ask_number("Playlist Beats", "Entry length in beats:", first, 0.25, 64.0);
    if (!answer) return;
    editor_.set_beats(rows, *answer);
    edited(rows);
}

}  // namespace orvane
