#pragma once
// The Cue Player's live grid: one tile per cue, laid out for the window's width and the
// top bar's zoom, rebuilt only when a cue or the layout changed; a click fires a cue.
#include <QGroupBox>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QGridLayout;
class QPushButton;

namespace orvane {

class App;
class CuePlayerTopBar;
class SafeScrollFrame;
struct CuePlayerLayout;

class CuePlayerGrid : public QGroupBox {
public:
    // after_rebuild runs once new tiles are in place.
    CuePlayerGrid(QWidget* parent, App& app, const CuePlayerTopBar& zoom, std::function<void()> after_rebuild);

    // Rebuilds the tiles when the cues or the layout changed, or always with force; else
    // only the selection's mark moves.
    void render(bool force);
    // The library changed: the next render signs the cues again.
    void cues_changed() { ++cues_revision_; }
    void fire(const std::string& name);
    QGridLayout* grid() const { return grid_; }
    int tile_count() const { return static_cast<int>(buttons_.size()); }

private:
    void sign_cues();
    void rebuild(int visible, double zx, double zy);
    void add_tiles(const std::vector<std::string>& names, const CuePlayerLayout& layout);
    QWidget* make_tile(const std::string& name, const CuePlayerLayout& layout, bool thumbnail, bool chosen);
    QPushButton* make_tile_button(QWidget* tile, const std::string& name, const std::string& colour, bool chosen);
    void restyle_selection();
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
};

}  // namespace orvane
