/*
 * Shows the cues as tiles in a titled box whose columns, tile sizes and font follow the zoom and
 * the width of the view. A timer calls render, which compares signatures of the layout and the
 * cues and then restyles the selection, patches changed tiles or rebuilds the frame. Without
 * thumbnails a first batch of tiles is made, and scrolling, resizing and updates queue a fill for
 * the rest. names_, cells_ and signs_ share one index per cue, and first_row_ shifts the tile rows
 * down when a notice stands above them.
 */
#include "ui/cues/cue_player_grid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "console/app.h"
#include "core/guarded.h"
#include "cues/cue_tiles.h"
#include "ui/cues/cue_player_layout.h"
#include "ui/cues/cue_player_top_bar.h"
#include "ui/cues/cue_tile_button.h"
#include "ui/cues/visible_rows.h"
#include "ui/host/guarded_command.h"
#include "ui/qt/text.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"
#include "ui/widgets/tile_mouse.h"

namespace orvane {
namespace {

// Rows made at once without thumbnails: those in view, or a 4K screen's worth while the
// grid is not on screen; the rest as they show.
constexpr int LAZY_FIRST_ROWS = 40;

}  // namespace

// Makes no tiles itself; the first ones come from a call to render. after_rebuild has to hold a
// function, since it is called without a test and an empty std::function throws.
CuePlayerGrid::CuePlayerGrid(QWidget* parent, App& app, const CuePlayerTopBar& zoom,
                             std::function<void()> after_rebuild)
    : QGroupBox(" LIVE CUE GRID ", parent), app_(app), zoom_(zoom), after_rebuild_(std::move(after_rebuild)) {
    set_style(this, "Panel.TLabelframe");
    setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(this);
    scroll_ = new SafeScrollFrame(this);
    auto* content = new QVBoxLayout(scroll_->inner());
    content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll_);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(650);
    connect(scroll_->canvas()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { queue_fill(); });
    fired_watch_ = app_.cue_grid.last_fired_cue.watch(
        [this](const std::string& name) { ignoring_failures([&] { mark_fired(name); }); });
}

CuePlayerGrid::~CuePlayerGrid() {
    // The watch's lambda holds a bare this, so it must not stay registered after the widget is
    // gone. The Qt connections end with the widget by themselves.
    app_.cue_grid.last_fired_cue.unwatch(fired_watch_);
}

// Takes the cheapest of three ways: with nothing changed it restyles the selection, with changed
// cues in the same layout it patches tiles, and otherwise, or when forced, it rebuilds.
void CuePlayerGrid::render(bool force) {
    const int viewport = scroll_->canvas()->viewport()->width();
    // A view with no width yet counts as 900 px, one of 300 px is raised to 420, and one of 1200
    // px is taken as it is.
    const int visible = std::max(420, viewport > 0 ? viewport : 900);
    const double zx = clamp_zoom(zoom_.zoom_x()), zy = clamp_zoom(zoom_.zoom_y());
    // The cues' part is recomputed only after the library told of a change: the poll
    // checks every 650 ms, and walking 5,000 records each time costs milliseconds.
    if (cues_revision_ != signed_revision_) sign_cues();
    // A 1200 px view with zooms of 1.25 and 1 gives 1200:125:100. Because of the rounding to
    // hundredths, a smaller change of zoom does not rebuild the grid.
    std::string layout_signature = std::to_string(visible) + ':' + std::to_string(std::lround(zx * 100)) + ':' +
                                   std::to_string(std::lround(zy * 100));
    const bool same_layout = layout_signature == layout_signature_ && grid_frame_;
    if (!force && same_layout && cue_signature_ == shown_cue_signature_) {
        restyle_selection();
        return;
    }
    shown_cue_signature_ = cue_signature_;
    grid_signature_ = cue_signature_ + layout_signature;
    const int count = static_cast<int>(app_.cues.size());
    // Patching needs tiles before and after the change: an empty grid holds a label instead, and
    // switching thumbnails on or off alters every tile.
    if (!force && same_layout && !names_.empty() && count > 0 && cue_thumbnails_shown(count) == thumbnails_) {
        update_tiles();
        return;
    }
    layout_signature_ = std::move(layout_signature);
    rebuild(visible, zx, zy);
}

void CuePlayerGrid::sign_cues() {
    // One string covers the whole library in order, with one control character between fields and
    // another after each cue. Adding, removing, renaming or recolouring a cue therefore changes
    // it.
    cue_signature_.clear();
    for (const std::string& name : app_.cues.cue_names()) {
        const CueTileFacts& facts = tile_facts(name);
        const CuePreviewSpec& thumb = facts.preview;
        cue_signature_ += name;
        cue_signature_ += '\x1f';
        cue_signature_ += facts.color;
        for (int field : {thumb.group, thumb.graphic, thumb.size, thumb.effect, thumb.color_value}) {
            cue_signature_ += '\x1f';
            cue_signature_ += std::to_string(field);
        }
        cue_signature_ += '\x1e';
    }
    // Stored last, so render skips this walk until the revision moves again.
    signed_revision_ = cues_revision_;
}

void CuePlayerGrid::rebuild(int visible, double zx, double zy) {
    // The old tiles go once the event that asked for the rebuild is over: a tile's own
    // click may be what rebuilds the grid.
    if (grid_frame_) {
        grid_frame_->hide();
        grid_frame_->deleteLater();
    }
    // The map still points into the old frame, so it is emptied before anything looks a tile up.
    buttons_.clear();
    fired_shown_.clear();
    grid_frame_ = new QWidget(scroll_->inner());
    grid_ = new QGridLayout(grid_frame_);
    grid_->setSpacing(10);
    names_ = app_.cues.cue_names();
    cells_.assign(names_.size(), nullptr);
    signs_.assign(names_.size(), std::string());
    // Back to 0 so that the first new tile is measured again, as the zoom may have changed its
    // height.
    row_height_ = 0;
    if (names_.empty()) {
        auto* empty = new QLabel("No cues saved yet.", grid_frame_);
        set_style(empty, "Note.TLabel");
        grid_->addWidget(empty, 0, 0);
    } else {
        layout_ = cue_player_layout(visible, zx, zy);
        // Set on the frame before any tile exists, because add_tile takes the row height from the
        // first tile, with the zoom's font and padding.
        style_cue_tiles(grid_frame_, {.style = "CuePlayerTile.TButton",
                                      .font_points = layout_.font_size,
                                      .pad_x = layout_.pad_x,
                                      .pad_y = layout_.pad_y,
                                      .chosen_in_yellow = true});
        add_tiles(layout_);
    }
    stretch_row_ = grid_->rowCount();
    grid_->setRowStretch(stretch_row_, 1);
    scroll_->inner()->layout()->addWidget(grid_frame_);
    // By now the new frame is in the scroll area and buttons_ holds the tiles made so far.
    after_rebuild_();
    restyle_selection();
    mark_fired(app_.cue_grid.last_fired_cue.get());
    queue_fill();
}

void CuePlayerGrid::add_tiles(const CuePlayerLayout& layout) {
    const int count = static_cast<int>(names_.size());
    thumbnails_ = cue_thumbnails_shown(count);
    first_row_ = 0;
    if (!thumbnails_) {
        auto* notice =
            new QLabel(QString("%1 cues loaded. Thumbnails are hidden for smoother control.").arg(count), grid_frame_);
        notice->setObjectName("cue_count_notice");
        set_style(notice, "Note.TLabel");
        grid_->addWidget(notice, 0, 0, 1, layout.columns);
        first_row_ = 1;
    }
    // Read before the first tile, because add_tile compares each name with it to make the tile
    // chosen from the start.
    last_styled_ = app_.cue_grid.selected_cue_name();
    // With thumbnails there are few tiles: all are made. Without, a screen's worth now and
    // the rest as they come into view.
    if (count > 0) add_tile(0);  // its height sets the rows' pitch
    const int rows = rows_in_view(*scroll_->canvas(), row_height_ + grid_->verticalSpacing(), LAZY_FIRST_ROWS);
    // With 5 columns and 6 rows in view, 30 of 400 cues get a tile now.
    const int first = thumbnails_ ? count : std::min(count, rows * layout.columns);
    for (int i = 1; i < first; ++i) add_tile(i);
    // Three cues in a layout of five columns stretch only three of them, so the tiles share the
    // full width.
    for (int c = 0; c < std::min(count, layout.columns); ++c) grid_->setColumnStretch(c, 1);
    reserve_rows();
}

// Relies on render having checked that there were cues before and still are: layout_ is then set,
// and count - 1 below is not negative.
void CuePlayerGrid::update_tiles() {
    const int count = static_cast<int>(app_.cues.size());
    for (int i = static_cast<int>(cells_.size()) - 1; i >= count; --i) remove_tile(i);
    names_ = app_.cues.cue_names();
    cells_.resize(names_.size(), nullptr);
    signs_.resize(names_.size());
    const int old_count = static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](QWidget* c) { return c; }));
    for (int i = 0; i < count; ++i) {
        QWidget* cell = cells_[static_cast<std::size_t>(i)];
        // The sign is worked out from the new names, so a tile stays only if the same cue with the
        // same look is still at this position.
        if (cell && tile_sign(i) == signs_[static_cast<std::size_t>(i)]) continue;
        if (cell) remove_tile(i);
        // cell keeps the old pointer after remove_tile and here only tells that the position had a
        // tile. Without thumbnails, positions that had none wait for fill_visible; with them, new
        // positions are made at once.
        if (cell || thumbnails_) add_tile(i);
    }
    if (auto* notice = grid_frame_->findChild<QLabel*>("cue_count_notice")) {
        notice->setText(QString("%1 cues loaded. Thumbnails are hidden for smoother control.").arg(count));
    }
    for (int c = 0; c < std::min(count, layout_.columns); ++c) grid_->setColumnStretch(c, 1);
    reserve_rows();
    grid_->setRowStretch(stretch_row_, 0);
    // With 13 cues, 5 columns and a notice this is 1 + 12 / 5 + 1 = 4: the tiles fill rows 1 to 3
    // and row 4 takes the spare height.
    stretch_row_ = first_row_ + (count - 1) / layout_.columns + 1;
    grid_->setRowStretch(stretch_row_, 1);
    if (old_count != count) after_rebuild_();
    const std::string fired = std::exchange(fired_shown_, std::string());
    mark_fired(fired);
    // Forgetting the name keeps restyle_selection from returning early, so the chosen look is
    // applied again.
    last_styled_.clear();
    restyle_selection();
    queue_fill();
}

std::string CuePlayerGrid::tile_sign(int index) const {
    const std::string& name = names_[static_cast<std::size_t>(index)];
    const CueTileFacts& facts = tile_facts(name);
    std::string sign = name + '\x1f' + facts.color;
    // Such a tile shows only name and colour, so a changed pattern need not remake it.
    if (!thumbnails_) return sign;
    const CuePreviewSpec& thumb = facts.preview;
    for (int field : {thumb.group, thumb.graphic, thumb.size, thumb.effect, thumb.color_value}) {
        sign += '\x1f' + std::to_string(field);
    }
    return sign + thumb.color;
}

const CueTileFacts& CuePlayerGrid::tile_facts(const std::string& name) const {
    // Stands in for a name the library has no facts for; static because a reference to it is
    // returned.
    static const CueTileFacts none = cue_tile_facts(Json());
    const CueTileFacts* facts = app_.cues.tile_facts(name);
    return facts ? *facts : none;
}

// make_tile enters the button in buttons_, where set_fired then finds it, and cells_ is written
// before reserve_rows reads it.
void CuePlayerGrid::add_tile(int index) {
    const std::string& name = names_[static_cast<std::size_t>(index)];
    QWidget* tile = make_tile(name, layout_, thumbnails_, name == last_styled_);
    // Under a notice, index 7 in 3 columns goes to row 1 + 2 = 3, column 1.
    grid_->addWidget(tile, first_row_ + index / layout_.columns, index % layout_.columns);
    cells_[static_cast<std::size_t>(index)] = tile;
    signs_[static_cast<std::size_t>(index)] = tile_sign(index);
    static_cast<CueTileButton*>(buttons_[name])->set_fired(name == fired_shown_);
    if (thumbnails_) return;
    // The first tile, margins included, sets the height for all rows. Later ones swap their row's
    // reserve for the plain height, as Qt adds the spacing itself once the row has an item.
    if (row_height_ <= 0) {
        row_height_ = tile->sizeHint().height();
        reserve_rows();
    } else {
        grid_->setRowMinimumHeight(first_row_ + index / layout_.columns, row_height_);
    }
}

void CuePlayerGrid::remove_tile(int index) {
    QWidget*& cell = cells_[static_cast<std::size_t>(index)];
    if (!cell) return;
    const auto it = buttons_.find(names_[static_cast<std::size_t>(index)]);
    if (it != buttons_.end() && it->second->parentWidget() == cell) buttons_.erase(it);
    // Frees the place at once, so add_tile can fill it while the old widget waits to be deleted.
    grid_->removeWidget(cell);
    cell->hide();
    cell->deleteLater();  // a tile's own click may be what changed the cues
    cell = nullptr;
}

void CuePlayerGrid::reserve_rows() {
    if (thumbnails_ || row_height_ <= 0 || names_.empty()) return;
    // Rounds up: 11 cues in 5 columns take 10 / 5 + 1 = 3 rows.
    const int rows = (static_cast<int>(names_.size()) - 1) / layout_.columns + 1;
    // Qt gives a row without items no spacing: an empty row holds the spacing itself.
    for (int row = 0; row < rows; ++row) {
        // Tiles are made from the left, so the first cell tells whether the row has any.
        const bool made = cells_[static_cast<std::size_t>(row * layout_.columns)] != nullptr;
        grid_->setRowMinimumHeight(first_row_ + row, made ? row_height_ : row_height_ + grid_->verticalSpacing());
    }
}

void CuePlayerGrid::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    queue_fill();  // a taller grid shows rows not made yet
}

void CuePlayerGrid::queue_fill() {
    // Scroll steps that arrive before the timer runs share one fill; with thumbnails there is
    // nothing left to make.
    if (thumbnails_ || fill_queued_) return;
    fill_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        fill_queued_ = false;
        ignoring_failures([&] { fill_visible(); });
    });
}

void CuePlayerGrid::fill_visible() {
    if (!grid_frame_ || thumbnails_ || names_.empty() || row_height_ <= 0) return;
    const VisibleRows rows = visible_rows(*scroll_->canvas(), *grid_frame_, row_height_ + grid_->verticalSpacing());
    const int count = static_cast<int>(names_.size());
    // Tile rows start at first_row_ of the grid.
    for (int row = std::max(0, rows.first - first_row_); row <= rows.last - first_row_; ++row) {
        for (int column = 0; column < layout_.columns; ++column) {
            const int index = row * layout_.columns + column;
            if (index >= count) return;
            if (!cells_[static_cast<std::size_t>(index)]) add_tile(index);
        }
    }
}

// The tile is a frame with or without a preview, so the button's parent is the widget stored in
// cells_. The mouse filter is a child of that frame and goes with it.
QWidget* CuePlayerGrid::make_tile(const std::string& name, const CuePlayerLayout& layout, bool thumbnail, bool chosen) {
    const CueTileFacts& facts = tile_facts(name);
    auto* tile = new QFrame(grid_frame_);
    set_style(tile, "Card.TFrame");
    tile->setProperty("fires", true);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(5, 5, 5, 5);
    auto* clicks = new TileMouse(
        tile, [this, name] { guarded(app_, "Fire Cue", [&] { fire(name); }); },
        [this, name] {
            guarded(app_, "MIDI learn", [&] { app_.midi.start_midi_learn("cue:" + name, "Cue " + name); });
        });
    tile->installEventFilter(clicks);
    if (thumbnail) {
        auto* preview = new PatternPreview(tile, layout.thumb_width, layout.thumb_height);
        const CuePreviewSpec& thumb = facts.preview;
        preview->draw(thumb.group, thumb.graphic, thumb.color, thumb.effect, thumb.size, thumb.color_value, false);
        preview->setProperty("fires", true);
        preview->setProperty("learns", true);
        preview->installEventFilter(clicks);
        column->addWidget(preview, 0, Qt::AlignHCenter);
    }
    QPushButton* button = make_tile_button(tile, name, facts.color, chosen);
    button->installEventFilter(clicks);
    column->addWidget(button);
    buttons_[name] = button;
    return tile;
}

QPushButton* CuePlayerGrid::make_tile_button(QWidget* tile, const std::string& name, const std::string& colour,
                                             bool chosen) {
    auto* button = new CueTileButton(tile);
    button->setText(qt_text(name));
    button->setAccessibleName(qt_text("Cue " + name));
    button->setProperty("learns", true);
    button->setProperty("chosen", chosen);
    // The grid's tile looks (style_cue_tiles) key on the colour; the font and padding of
    // the zoom are the grid's.
    set_style(button, "CuePlayerTile.TButton");
    button->setProperty("tile", qt_text(colour).mid(1));
    connect(button, &QPushButton::clicked, this, [this, name] { guarded(app_, "Fire Cue", [&] { fire(name); }); });
    return button;
}

// The cue is selected before it is fired, and the restyle shows this at once instead of at the
// next poll. name lives in the clicked tile's own lambda, one more reason why old tiles are
// deleted only after the event.
void CuePlayerGrid::fire(const std::string& name) {
    app_.cues.select_cue(name, false);
    app_.cue_grid.fire_cue(name);
    restyle_selection();
}

void CuePlayerGrid::restyle_selection() {
    const std::string selected = app_.cue_grid.selected_cue_name();
    if (selected == last_styled_) return;
    // Going from A to B turns the property off on A and on for B. A cue with no tile yet is passed
    // over, but last_styled_ still takes its name, so add_tile makes the tile chosen later.
    for (const std::string& name : {last_styled_, selected}) {
        const auto it = buttons_.find(name);
        if (it == buttons_.end()) continue;
        QPushButton* button = it->second;
        button->setProperty("chosen", name == selected);
        // A changed property takes effect in the style rules only when the button is polished
        // again.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    last_styled_ = selected;
}

// Touches at most two buttons, the one marked before and the new one. The name is kept even when
// its tile is not made yet, and add_tile marks it then.
void CuePlayerGrid::mark_fired(const std::string& name) {
    for (const std::string& each : {fired_shown_, name}) {
        const auto it = buttons_.find(each);
        if (it != buttons_.end()) static_cast<CueTileButton*>(it->second)->set_fired(each == name);
    }
    fired_shown_ = name;
}

// The timer is single-shot and starts again only after render, so a slow render delays the next
// poll instead of piling polls up. While the window is hidden the work is skipped and only
// visibility is checked, every 900 ms.
void CuePlayerGrid::poll() {
    QWidget* window = this->window();
    if (window && window->isVisible()) {
        render(false);
        timer_.start(650);
    } else {
        timer_.start(900);
    }
}

}  // namespace orvane
