#include "ui/cues/cue_playlist_table.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <sstream>
#include <utility>

#include "console/app.h"
#include "ui/cues/cue_available_list.h"
#include "ui/host/guarded_command.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// The row of the step showing: a fill that reads on the dark table, selected or not.
constexpr const char* CURRENT_ROW_FILL = "#1f6f43";
constexpr const char* CURRENT_ROW_TEXT = "#ffffff";

}  // namespace

CuePlaylistTable::CuePlaylistTable(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor,
                                   const CueAvailableList& available, Actions actions)
    : app_(app), editor_(editor), available_(available), actions_(std::move(actions)) {
    make_table(pane, column);
    add_edit_buttons(pane, column);
}

void CuePlaylistTable::make_table(QWidget* pane, QVBoxLayout* column) {
    auto* caption = new QLabel("Playlist Entries", pane);
    set_style(caption, "Caption.TLabel");
    column->addWidget(caption);
    table_ = new QTableWidget(0, 3, pane);
    table_->setHorizontalHeaderLabels({"Cue", "Time (ms)", "Beats"});
    table_->setColumnWidth(0, 210);
    table_->setColumnWidth(1, 90);
    table_->setColumnWidth(2, 72);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setProperty(STYLE_PROPERTY, "Playlist.Treeview");
    const int header = table_->horizontalHeader()->sizeHint().height() + 4;
    table_->setMaximumHeight(table_->verticalHeader()->defaultSectionSize() * 9 + header);
    table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 3 + header);
    QObject::connect(table_, &QTableWidget::cellDoubleClicked, pane, [this](int row, int cell) {
        guarded(app_, "Playlist", [&] {
            if (cell == 1) edit_times({row});
            if (cell == 2) edit_beats({row});
        });
    });
    column->addWidget(table_, 1);
}

void CuePlaylistTable::remove_rows() {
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
        QObject::connect(button, &QPushButton::clicked, pane,
                         [this, text = text, run = run] { guarded(app_, text, run); });
        grid->addWidget(button, at / 4, at % 4);
        grid->setColumnStretch(at % 4, 1);
        ++at;
    }
    column->addLayout(grid);
}

void CuePlaylistTable::add_entries(const std::vector<std::string>& names) {
    if (names.empty()) return;
    const auto added = editor_.add(names);
    edited({*added.rbegin()});
}

void CuePlaylistTable::play_selected() {
    const auto rows = selected_rows();
    if (!rows.empty()) {
        actions_.fire(editor_.entries[static_cast<std::size_t>(*rows.begin())]["cue"].get<std::string>());
    } else if (const auto names = available_.chosen(); !names.empty()) {
        actions_.fire(names.front());
    }
}

void CuePlaylistTable::edited(const PlaylistEditor::Rows& select) {
    refresh(select, true);
    actions_.commit(true);
}

void CuePlaylistTable::refresh(PlaylistEditor::Rows select, bool force) {
    select = editor_.valid(select);
    std::ostringstream signature;
    for (const Json& entry : editor_.entries)
        signature << entry.value("cue", "") << '\x1f' << entry.value("ms", 0) << '\x1f'
                  << std::round(entry.value("beats", 1.0) * 1000) << '\x1e';
    for (int row : select) signature << row << ',';
    if (signature.str() == signature_ && !force) return;
    signature_ = signature.str();
    QSignalBlocker quiet(table_);
    table_->clearSelection();
    table_->setRowCount(static_cast<int>(editor_.entries.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const Json& entry = editor_.entries[static_cast<std::size_t>(r)];
        const QString cells[] = {qt_text(entry.value("cue", "")), QString::number(entry.value("ms", 0)),
                                 QString::number(entry.value("beats", 1.0), 'f', 2)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    for (int row : select)
        table_->selectionModel()->select(table_->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const int current = std::exchange(current_, -1);
    mark_current(current);
}

void CuePlaylistTable::mark_current(int row) {
    if (row == current_) return;
    const auto paint = [this](int r, bool on) {
        if (r < 0 || r >= table_->rowCount()) return;
        for (int c = 0; c < table_->columnCount(); ++c) {
            QTableWidgetItem* item = table_->item(r, c);
            if (!item) continue;
            QFont font = item->font();
            font.setBold(on);
            item->setFont(font);
            item->setData(Qt::BackgroundRole, on ? QVariant(QColor(CURRENT_ROW_FILL)) : QVariant());
            item->setData(Qt::ForegroundRole, on ? QVariant(QColor(CURRENT_ROW_TEXT)) : QVariant());
        }
        if (on && table_->item(r, 0)) table_->scrollToItem(table_->item(r, 0), QAbstractItemView::EnsureVisible);
    };
    paint(current_, false);
    paint(row, true);
    current_ = row;
}

PlaylistEditor::Rows CuePlaylistTable::selected_rows() const {
    PlaylistEditor::Rows rows;
    if (!table_->selectionModel()) return rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
    return rows;
}

void CuePlaylistTable::edit_times(const PlaylistEditor::Rows& rows) {
    if (rows.empty()) return;
    const int first = editor_.entries[static_cast<std::size_t>(*rows.begin())].value("ms", 1500);
    const auto answer = app_.dialogs.ask_number("Playlist Time", "Entry time in ms:", first, 100, 600000);
    if (!answer) return;
    editor_.set_time(rows, static_cast<int>(std::lround(*answer)));
    edited(rows);
}

void CuePlaylistTable::edit_beats(const PlaylistEditor::Rows& rows) {
    if (rows.empty()) return;
    const double first = editor_.entries[static_cast<std::size_t>(*rows.begin())].value("beats", 1.0);
    const auto answer = app_.dialogs.ask_number("Playlist Beats", "Entry length in beats:", first, 0.25, 64.0);
    if (!answer) return;
    editor_.set_beats(rows, *answer);
    edited(rows);
}

}  // namespace orvane
