#pragma once
// The playlist pane's table of entries (cue, time, beats) and the buttons that add,
// remove, move, time and play them; every edit commits.
#include <functional>
#include <string>

#include "playlist/playlist_editor.h"

class QGridLayout;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace orvane {

class App;
class CueAvailableList;

class CuePlaylistTable {
public:
    struct Actions {
        std::function<void(bool silent)> commit;  // to the playlist and the main config
        std::function<void()> reload;             // "Reset From Config"
        std::function<void(const std::string&)> fire;
    };
    CuePlaylistTable(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor,
                     const CueAvailableList& available, Actions actions);

    // Shows the working entries with select chosen; unchanged entries are not redrawn
    // unless forced.
    void refresh(PlaylistEditor::Rows select, bool force);
    PlaylistEditor::Rows selected_rows() const;
    // The row of the step showing, marked and kept in view; -1 marks none.
    void mark_current(int row);

private:
    void make_table(QWidget* pane, QVBoxLayout* column);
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
    QTableWidget* table_ = nullptr;
    std::string signature_;
    int current_ = -1;
};

}  // namespace orvane
