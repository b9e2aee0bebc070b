#pragma once
// The playlist pane's table of entries (cue, time, beats) and the buttons that add,
// remove, move, time and play them; every edit commits. Entries whose cue is missing are
// marked.
#include <functional>
#include <string>

#include "playlist/playlist_editor.h"

class QGridLayout;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace orvane {

class App;
class CueAvailableList;
class CuePlaylistModel;

class CuePlaylistTable {
public:
    struct Actions {
        std::function<void(bool silent)> commit;  // to the playlist and the main config
        std::function<void()> reload;             // "Reset From Config"
        std::function<void(const std::string&)> fire;
    };
    CuePlaylistTable(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor,
                     const CueAvailableList& available, Actions actions);
    ~CuePlaylistTable();
    CuePlaylistTable(const CuePlaylistTable&) = delete;
    CuePlaylistTable& operator=(const CuePlaylistTable&) = delete;

    // Shows the working entries with select chosen; unless forced, a selection that is
    // already the one asked for stays untouched.
    void refresh(PlaylistEditor::Rows select, bool force);
    PlaylistEditor::Rows selected_rows() const;
    // The row of the step showing, marked and kept in view; -1 marks none.
    void mark_current(int row);

private:
    void make_table(QWidget* pane, QVBoxLayout* column);
    void select(const PlaylistEditor::Rows& rows);
    void add_edit_buttons(QWidget* pane, QVBoxLayout* column);
    // The selected rows go once the operator agrees.
    void remove_rows();
    void add_entries(const std::vector<std::string>& names);
    void play_selected();
    void edit_times(const PlaylistEditor::Rows& rows);
    void edit_beats(const PlaylistEditor::Rows& rows);
    void edited(const PlaylistEditor::Rows& select);

    App& app_;
    PlaylistEditor& editor_;
    const CueAvailableList& available_;
    Actions actions_;
    CuePlaylistModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    std::size_t library_watch_ = 0;
};

}  // namespace orvane
