#pragma once
// The Cue Player page: the bar of cue and playlist commands above a scrolling grid of
// coloured cue tiles, one per cue; a click on a tile (or Return on it) fires its cue.
// Without thumbnails a tile is made only once its row comes into view, and a change of
// the library rebuilds only the tiles whose cue changed.
#include <QFrame>
#include <QPointer>
#include <map>
#include <string>
#include <vector>

#include "core/views.h"
#include "cues/cue_tiles.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStringListModel;
class QVBoxLayout;

namespace orvane {

class App;
struct Host;
class SafeScrollFrame;

class CueGridPage : public QFrame, public Views {
    Q_OBJECT
public:
    CueGridPage(QWidget* parent, Host& host);

    // Rebuilds every tile from the library. Old tiles go once the event that asked for
    // the rebuild is over, so a tile's own click may rebuild the grid under it.
    void refresh();
    // The library changed: only the tiles whose cue changed are made again.
    void refresh_cue_views() override { update_tiles(); }
    // The combo box takes the library's names; a selection that is no cue any more goes.
    void refresh_selection_controls();
    // Restyles only the tile that was selected and the one that is.
    void refresh_button_selection_styles();

    // The tiles made so far, by cue name: without thumbnails, those whose rows were in view.
    const std::map<std::string, QPushButton*>& buttons() const { return buttons_; }
    QGridLayout* grid() const { return grid_; }
    QWidget* grid_frame() const { return grid_frame_; }
    QComboBox* selected_cue_combo() const { return combo_; }
    // The notice line above the tiles, when there is one.
    QLabel* notice() const { return notice_; }

private:
    QWidget* build_bar(QWidget* parent);
    QVBoxLayout* file_and_transport_rows(QWidget* bar);
    QVBoxLayout* selection_rows(QWidget* bar);
    QFrame* make_grid_frame();
    void update_tiles();
    void add_tile(int index);
    QFrame* make_thumbnail_tile(const CuePreviewSpec& thumb, QObject* mouse);
    // What the cue's tile shows; a tile's defaults for a name the library no longer has.
    const CueTileFacts& tile_facts(const std::string& name) const;
    // The first tile made sets every row's height; a row that gets tiles loses its spacer.
    void note_row_height(int height, int row);
    void remove_tile(int index);
    // A tile's look and place: when it differs, the tile is made again.
    std::string tile_sign(int index) const;
    void reserve_rows(int from_row);
    // The tiles of the rows in view (and a screen around them), made now.
    void fill_visible();
    void queue_fill();
    void style_tile(const std::string& name, bool selected);
    void mark_fired(const std::string& name);
    void learn_cue(const std::string& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Host& host_;
    App& app_;
    SafeScrollFrame* scroll_ = nullptr;
    QPointer<QWidget> grid_frame_;
    QGridLayout* grid_ = nullptr;
    QLabel* notice_ = nullptr;
    QComboBox* combo_ = nullptr;
    QStringListModel* combo_names_ = nullptr;
    std::map<std::string, QPushButton*> buttons_;
    std::string last_styled_;
    std::string fired_shown_;
    // One cell per cue in library order; empty until made.
    std::vector<std::string> names_;
    std::vector<QWidget*> cells_;
    std::vector<std::string> signs_;
    bool thumbnails_ = false;
    int row_height_ = 0;
    int stretch_row_ = 0;
    bool fill_queued_ = false;
};

}  // namespace orvane
