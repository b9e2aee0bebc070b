#pragma once
// The Cue Player's playlist pane: the working copy of the playlist with its files, the
// available cues, the entries table, the timing settings and the live sound meter.
#include <QGroupBox>
#include <functional>
#include <memory>
#include <string>

#include "playlist/playlist_editor.h"

namespace orvane {

class App;
class CueAvailableList;
class CuePlaylistFiles;
class CuePlaylistPosition;
class CuePlaylistTable;
class CuePlaylistTiming;
class CueSoundMeter;

class CuePlaylistPane : public QGroupBox {
public:
    struct Actions {
        std::function<void(const std::string&)> fire;
        std::function<void(bool force)> relist_cues;
    };
    CuePlaylistPane(QWidget* parent, App& app, Actions actions);
    ~CuePlaylistPane() override;

    PlaylistEditor& editor() { return editor_; }
    CueAvailableList& available() { return *available_; }
    void commit(bool silent = true);
    // "Reset From Config": every working value from the playlist again.
    void reload_working_state();
    // The playlist's entries changed elsewhere: the working list follows, so the next
    // commit cannot write stale names back.
    void take_over_entries();

private:
    App& app_;
    Actions actions_;
    PlaylistEditor editor_;
    bool committing_ = false;
    std::unique_ptr<CuePlaylistFiles> files_;
    std::unique_ptr<CueAvailableList> available_;
    std::unique_ptr<CuePlaylistTable> table_;
    std::unique_ptr<CuePlaylistTiming> timing_;
    std::unique_ptr<CueSoundMeter> meter_;
    CuePlaylistPosition* position_ = nullptr;
};

}  // namespace orvane
