#pragma once
// The Pattern Library page: a tab per pickable pattern group, each a grid of preview
// tiles, one per slot. A click (or Return on the focused tile) sets the group and pattern
// number of every selected fixture in one action; a right click (or any click in learn
// mode) arms MIDI learning for the tile. Beside the tiles the fixture selection names the
// fixtures acted on, and the live preview shows the first of them. Tabs are built when
// first shown, the first one too: nothing of the tiles is made before the page is.
#include <QFrame>
#include <QString>
#include <string>
#include <vector>

#include "core/pattern_slots.h"
#include "core/views.h"
#include "ui/patterns/group_tabs.h"

class QLabel;

namespace orvane {

class App;
struct Host;
class FixtureSelector;
class PatternPreview;
class SafeScrollFrame;

class PatternSelectionPage : public QFrame, public Views {
    Q_OBJECT
public:
    struct Tile {
        int slot;
        int graphic;
        PatternPreview* preview;
        QWidget* frame;
        QString caption;  // "Slot {slot}  G:{first}-{last}"
    };
    struct StyleSpec {
        std::string name;
        int lo;
        int hi;
        int step;
        int count;
        QWidget* tab;
        bool built = false;
        std::vector<Tile> tiles;
        int tab_stop = 0;  // the tile the Tab key reaches: the one last focused
        SafeScrollFrame* scroll = nullptr;
    };

    PatternSelectionPage(QWidget* master, App& app);

    void apply_pattern(const StyleSpec& group_tab, int slot, bool set_graphic = true);
    void learn_tile(const StyleSpec& group_tab, int slot);
    void handle_tile_click(const StyleSpec& group_tab, int slot);
    void refresh_from_current();
    void _ensure_tab_built(int index);

    // Views: the live preview follows the current fixture while the page shows.
    void refresh_previews() override;

    App& app;
    PatternPreview* preview = nullptr;
    QLabel* preview_caption = nullptr;  // which fixture the live preview shows
    FixtureSelector* selector = nullptr;
    GroupTabs* style_tabs = nullptr;
    std::vector<StyleSpec> style_specs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_header();
    QWidget* build_style_tabs(QWidget* parent);
    QWidget* build_side(QWidget* parent);
    QWidget* build_live_preview(QWidget* parent);
    void build_tiles(StyleSpec& group_tab, int index, QWidget* inner);
    bool mouse_on_tile(QObject* watched, QEvent* event);
    bool key_on_tile(QObject* watched, QEvent* event);
    Tile* tile_of(QObject* watched, StyleSpec** group_tab);
    void focus_tile(StyleSpec& group_tab, int slot);
    void focus_tiles();
    void make_tab_stop(StyleSpec& group_tab, QWidget* tile);
    void draw_live_preview();
    void redraw_when_the_wire_goes_dark();
};

// Fills the Pattern Library page's frame and registers it for redraw requests.
PatternSelectionPage* install_pattern_selection_page(Host& host, QWidget* holder);

}  // namespace orvane
