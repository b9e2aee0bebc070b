#pragma once
// The Cue Player's live grid: one tile per cue, laid out for the window's width and the
// top bar's zoom, rebuilt only when the layout changed; a change of cues remakes only the
// tiles whose cue changed, and without thumbnails a tile is made once its row shows. A
// click, or Return on a focused tile, fires a cue.
#include <QGroupBox>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/observable.h"
#include "cues/cue_tiles.h"
#include "ui/cues/cue_player_layout.h"

class QGridLayout;
class QPushButton;

namespace orvane {

class App;
class CuePlayerTopBar;
class CueTileButton;
class SafeScrollFrame;

class CuePlayerGrid : public QGroupBox {
public:
    // after_rebuild runs once new tiles are in place.
    CuePlayerGrid(QWidget* parent, App& app, const CuePlayerTopBar& zoom, std::function<void()> after_rebuild);
    ~CuePlayerGrid() override;
    CuePlayerGrid(const CuePlayerGrid&) = delete;
    CuePlayerGrid& operator=(const CuePlayerGrid&) = delete;

    // Rebuilds the tiles when the cues or the layout changed, or always with force; else
    // only the selection's mark moves.
    void render(bool force);
    // The library changed: the next render signs the cues again.
    void cues_changed() { ++cues_revision_; }
    void fire(const std::string& name);
    QGridLayout* grid() const { return grid_; }
    int tile_count() const { return static_cast<int>(buttons_.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sign_cues();
    void rebuild(int visible, double zx, double zy);
    void add_tiles(const CuePlayerLayout& layout);
    // The cues changed but not the layout: only the tiles that differ are made again.
    void update_tiles();
    void add_tile(int index);
    void remove_tile(int index);
    std::string tile_sign(int index) const;
    // What the cue's tile shows; a tile's defaults for a name the library no longer has.
    const CueTileFacts& tile_facts(const std::string& name) const;
    void reserve_rows();
    void fill_visible();
    void queue_fill();
    QWidget* make_tile(const std::string& name, const CuePlayerLayout& layout, bool thumbnail, bool chosen);
    QPushButton* make_tile_button(QWidget* tile, const std::string& name, const std::string& colour, bool chosen);
    void restyle_selection();
    void mark_fired(const std::string& name);
    void poll();

    App& app_;
    const CuePlayerTopBar& zoom_;
    std::function<void()> after_rebuild_;
    SafeScrollFrame* scroll_ = nullptr;
    QWidget* grid_frame_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::string grid_signature_;
    std::map<std::string, QPushButton*> buttons_;
    std::string last_styled_;
    QTimer timer_;
    // Library changes seen, and the one the cues' part of the grid signature was made at.
    std::uint64_t cues_revision_ = 1;
    std::uint64_t signed_revision_ = 0;
    std::string cue_signature_;
    std::string shown_cue_signature_;
    std::string layout_signature_;
    // One cell per cue in library order; empty until made.
    std::vector<std::string> names_;
    std::vector<QWidget*> cells_;
    std::vector<std::string> signs_;
    CuePlayerLayout layout_{};
    bool thumbnails_ = false;
    int first_row_ = 0;  // the notice takes row 0 without thumbnails
    int row_height_ = 0;
    int stretch_row_ = 0;
    bool fill_queued_ = false;
    std::string fired_shown_;
    Observable<std::string>::WatchId fired_watch_ = 0;
};

}  // namespace orvane
