#pragma once
// The playlist pane's top rows: the playlist's name, the buttons that load, save and
// start cue and playlist files, and the playlist's transport (start / stop).
#include <functional>

class QGridLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace orvane {

class App;
class PlaylistEditor;

class CuePlaylistFiles {
public:
    struct Actions {
        std::function<void()> commit;
        std::function<void()> reload;  // the working state from the playlist just loaded
    };
    CuePlaylistFiles(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor, Actions actions);

    // The name field shows the working name.
    void show_name();

private:
    void add_name_row(QWidget* pane, QVBoxLayout* column);
    void add_file_buttons(QWidget* pane, QGridLayout* grid);
    void add_transport(QWidget* pane, QGridLayout* grid);
    std::function<void()> reload_while_open(QWidget* pane);

    App& app_;
    PlaylistEditor& editor_;
    Actions actions_;
    QLineEdit* name_ = nullptr;
};

}  // namespace orvane
