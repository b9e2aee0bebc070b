/*
 * Lays a command bar above a scrolling grid of cue tiles and keeps the tiles in step with the cue
 * library. refresh drops the grid frame and builds a new one, while update_tiles compares a stored
 * sign per cue and remakes only the tiles whose sign differs. Without thumbnails, scrolling,
 * resizing and rebuilding queue a fill that makes the tiles of the rows in view. names_, cells_
 * and signs_ run parallel in library order, and buttons_ finds a made tile by cue name. The chosen
 * and fired names are kept even while their tile does not exist, so add_tile can apply them later.
 */
#include "ui/cues/cue_grid_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "console/app.h"
#include "core/guarded.h"
#include "cues/cue_tiles.h"
#include "ui/cues/cue_tile_button.h"
#include "ui/cues/visible_rows.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/playlist_transport.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"
#include "ui/widgets/tile_mouse.h"

namespace orvane {
namespace {

constexpr const char* TILE_PROPERTY = "tile";      // the tile colour without "#"
constexpr const char* CHOSEN_PROPERTY = "chosen";  // "true" on the selected tile
// Pixels of text, measured with the button's own font, not the width of the whole tile.
constexpr int TILE_WRAP_PX = 132;
// Rows made at once without thumbnails: those in view, or a 4K screen's worth while the
// grid is not on screen; the rest as they show.
constexpr int LAZY_FIRST_ROWS = 40;

// The name broken into lines no wider than the tile's wrap length.
QString wrapped(const QFontMetrics& metrics, const QString& text) {
    QStringList lines;
    QString line;
    // A word joins the line while the joined text stays within the limit. If a line of 100 px
    // would grow to 140 px, the word starts a new line, as 140 is over 132; at exactly 132 it
    // still fits. Runs of spaces count as one break.
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        // The empty-line test lets a single word wider than the limit stand on a line of its own
        // instead of pushing out an empty line first.
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > TILE_WRAP_PX) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty()) lines << line;
    // A name that is empty or only spaces yields no words, so it is returned as it came.
    return lines.isEmpty() ? text : lines.join('\n');
}

// Qt evaluates style rules that depend on a dynamic property when it polishes a widget, so a
// changed property shows only after this round trip.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Asks for thirty characters but gives way to ten in a narrow window.
class NarrowCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Replaces only the width: Qt's own minimum follows the contents length of thirty characters
    // and would keep the bar from narrowing.
    QSize minimumSizeHint() const override {
        return {char_width(this, 10) + 24, QComboBox::minimumSizeHint().height()};
    }
};

// TabFocus leaves the button reachable from the keyboard, while a mouse click does not pull the
// focus away from where the user was.
QPushButton* bar_button(QWidget* parent, const QString& text, const char* style = "TButton") {
    auto* button = new QPushButton(text, parent);
    set_style(button, style);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

// The order matters: refresh comes last because it fills the combo box made by build_bar and puts
// its grid frame inside scroll_.
CueGridPage::CueGridPage(QWidget* parent, Host& host) : QFrame(parent), host_(host), app_(host.app) {
    setObjectName("cue_grid");
    set_style(this, "Dark.TFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(build_bar(this));
    scroll_ = new SafeScrollFrame(this);
    // Once, on the holder of every grid frame: parsed once, not on each rebuild.
    style_cue_tiles(scroll_->inner(), {});
    auto* inner = new QVBoxLayout(scroll_->inner());
    inner->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll_, 1);

    // A selection made elsewhere reaches the combo box here. A box that already shows the name, as
    // after the user's own choice, is left alone; a name that is not in the list gives index -1
    // and clears the box.
    follow<std::string>(this, app_.cues.selected_cue_name, [this](const std::string& name) {
        ignoring_failures([&] {
            if (combo_ && combo_->currentText() != qt_text(name)) {
                QSignalBlocker quiet(combo_);
                combo_->setCurrentIndex(combo_->findText(qt_text(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
            }
            refresh_button_selection_styles();
        });
    });
    follow<std::string>(this, app_.cue_grid.last_fired_cue,
                        [this](const std::string& name) { ignoring_failures([&] { mark_fired(name); }); });
    // One drag of the scroll bar sends many values; queue_fill folds them into few passes.
    connect(scroll_->canvas()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { queue_fill(); });
    refresh();
}

QWidget* CueGridPage::build_bar(QWidget* parent) {
    auto* bar = new QFrame(parent);
    set_style(bar, "Card.TFrame");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(8);

    auto* header = new QLabel("Cue Player", bar);
    set_style(header, "Header.TLabel");
    row->addWidget(header);

    // Three groups stack in two rows, so the bar fits the narrowest main window.
    auto* capture = new QVBoxLayout;
    capture->setSpacing(4);
    QPushButton* add = bar_button(bar, "Add Current To Cues");
    host_.commands.attach_learnable(add, Command::add_current_to_cues, "action:add_current_to_cues",
                                    "Add Current To Cues");
    capture->addWidget(add);
    // Called before the lock box is made, though laid out after it: Qt's default tab order follows
    // creation, so the file and transport buttons come before Respect Locks.
    QVBoxLayout* stacked = file_and_transport_rows(bar);
    auto* locks = new QCheckBox("Respect Locks", bar);
    bind_check(locks, app_.cues.cue_respect_locks);
    capture->addWidget(locks);
    row->addLayout(capture);
    row->addLayout(stacked);
    row->addLayout(selection_rows(bar));

    auto* hint = new QLabel("Click a cue to fire it. Button color follows saved cue color.", bar);
    set_style(hint, "Caption.TLabel");
    hint->setWordWrap(true);
    hint->setMinimumWidth(char_width(hint, 16));  // a few lines at most; the combo box gives way first
    row->addWidget(hint, 1);

    QPushButton* popout = bar_button(bar, "Cue Player Popout");
    host_.commands.attach(popout, Command::open_cue_player);
    row->addWidget(popout);
    return bar;
}

QVBoxLayout* CueGridPage::file_and_transport_rows(QWidget* bar) {
    auto* stacked = new QVBoxLayout;
    stacked->setSpacing(4);
    auto* files = new QHBoxLayout;
    files->setSpacing(4);
    CueLibrary& cues = app_.cues;
    // The lambdas hold a reference to the library itself, not to a local object, so they stay
    // valid after this function returns.
    const std::pair<const char*, std::function<void()>> file_actions[] = {
        {"Load Cues", [&cues] { cues.load_session_cues_from_file(); }},
        {"Save Cues", [&cues] { cues.save_session_cues(false); }},
        {"New Cue File", [&cues] { cues.new_session_cues_file(); }},
        {"Refresh Grid", [this] { refresh(); }},
    };
    for (const auto& [text, action] : file_actions) {
        QPushButton* button = bar_button(bar, text);
        // text and action are captured by copy because the array they come from ends with this
        // function.
        connect(button, &QPushButton::clicked, this, [this, text, action] { guarded(app_, text, action); });
        files->addWidget(button);
    }
    stacked->addLayout(files);
    auto* transport = new QHBoxLayout;
    transport->setSpacing(4);
    QPushButton* start = bar_button(bar, "Start Playlist", "PlaylistStartOff.TButton");
    host_.commands.attach_learnable(start, Command::playlist_start, "action:playlist_start", "Playlist Start");
    follow_playlist_running(start, app_);
    QPushButton* stop = bar_button(bar, "Stop Playlist", "PlaylistStop.TButton");
    host_.commands.attach_learnable(stop, Command::playlist_stop, "action:playlist_stop", "Playlist Stop");
    QPushButton* fresh = bar_button(bar, "New Playlist");
    host_.commands.attach(fresh, Command::new_playlist);
    for (QPushButton* button : {start, stop, fresh}) transport->addWidget(button);
    stacked->addLayout(transport);
    return stacked;
}

QVBoxLayout* CueGridPage::selection_rows(QWidget* bar) {
    auto* selection = new QVBoxLayout;
    selection->setSpacing(4);
    auto* choose = new QHBoxLayout;
    choose->setSpacing(4);
    auto* caption = new QLabel("Selected Cue", bar);
    set_style(caption, "Caption.TLabel");
    choose->addWidget(caption);
    combo_ = new NarrowCombo(bar);
    combo_->setObjectName("selected_cue");
    set_control_help(combo_,
                     {"Selected Cue", "The cue that Select, Rename and Delete act on (Alt+Down opens the list)"});
    // With this policy the width follows the contents length set next, not the items, so a long
    // cue name cannot widen the bar.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(30);
    combo_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A list model: a library of any size fills it in one step, not an item per cue.
    combo_names_ = new QStringListModel(combo_);
    combo_->setModel(combo_names_);
    // activated comes from a user's choice, not from setCurrentIndex, so updating the box from
    // code does not select a cue again. The name is set first because select_current_cue takes no
    // argument.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        ignoring_failures([&] {
            app_.cues.selected_cue_name.set(std_text(combo_->itemText(index)));
            app_.cue_grid.select_current_cue();
        });
    });
    choose->addWidget(combo_, 1);
    selection->addLayout(choose);
    auto* manage = new QHBoxLayout;
    manage->setSpacing(4);
    const std::pair<const char*, std::function<void()>> selection_actions[] = {
        {"Select", [this] { app_.cue_grid.select_current_cue(); }},
        {"Rename", [this] { app_.cue_grid.rename_selected_cue(); }},
        {"Delete", [this] { app_.cue_grid.delete_selected_cue(); }},
    };
    for (const auto& [text, action] : selection_actions) {
        QPushButton* button = bar_button(bar, text);
        connect(button, &QPushButton::clicked, this, [this, text, action] { guarded(app_, text, action); });
        manage->addWidget(button);
    }
    manage->addStretch(1);
    selection->addLayout(manage);
    return selection;
}

// Reads thumbnails_, so refresh has to set that first. The spacing of 10 used without thumbnails
// is also part of the row pitch that the lazy filling counts with.
QFrame* CueGridPage::make_grid_frame() {
    auto* frame = new QFrame(scroll_->inner());
    set_style(frame, "Card.TFrame");
    grid_ = new QGridLayout(frame);
    grid_->setContentsMargins(5, 5, 5, 5);
    grid_->setSpacing(0);
    if (!thumbnails_) {
        grid_->setContentsMargins(10, 10, 10, 10);
        grid_->setSpacing(10);
    }
    return frame;
}

// Resets the per-tile state before any tile is made, since add_tile compares each name with
// last_styled_ and fired_shown_. cells_ and signs_ need a slot for every cue before add_tile
// writes into them.
void CueGridPage::refresh() {
    // The old frame holds every tile; it goes when the current event is over.
    if (grid_frame_) {
        grid_frame_->hide();
        grid_frame_->deleteLater();
    }
    buttons_.clear();
    last_styled_.clear();
    fired_shown_.clear();
    notice_ = nullptr;
    names_ = app_.cues.cue_names();
    const int count = static_cast<int>(names_.size());
    thumbnails_ = cue_thumbnails_shown(count);
    cells_.assign(names_.size(), nullptr);
    signs_.assign(names_.size(), std::string());
    row_height_ = 0;
    grid_frame_ = make_grid_frame();

    // Drops a selection whose cue is gone before the tiles are styled from it.
    refresh_selection_controls();
    if (names_.empty()) {
        notice_ = new QLabel("No cues saved yet. Use Add Current To Cues from this page or the Live Control page.",
                             grid_frame_);
        set_style(notice_, "Note.TLabel");
        grid_->addWidget(notice_, 0, 0);
    } else {
        if (!thumbnails_) {
            notice_ = new QLabel(qt_text(cue_thumbnail_notice(count)), grid_frame_);
            set_style(notice_, "Note.TLabel");
            grid_->addWidget(notice_, 0, 0, 1, CUE_GRID_COLUMNS);
        }
        // With thumbnails there are few tiles: all are made. Without, the first rows are
        // made now and the rest as they come into view.
        add_tile(0);  // its height sets the rows' pitch
        const int rows = rows_in_view(*scroll_->canvas(), row_height_ + grid_->verticalSpacing(), LAZY_FIRST_ROWS);
        // With 6 rows in view this is 6 * CUE_GRID_COLUMNS tiles, or count when that is smaller.
        const int first = thumbnails_ ? count : std::min(count, rows * CUE_GRID_COLUMNS);
        for (int i = 1; i < first; ++i) add_tile(i);
        for (int c = 0; c < std::min(count, CUE_GRID_COLUMNS); ++c) grid_->setColumnStretch(c, 1);
        reserve_rows(0);
    }
    // The row below the last one takes the spare height, so a few tiles stay at the top instead of
    // spreading out. Its number is kept because update_tiles has to move it.
    stretch_row_ = grid_->rowCount();
    grid_->setRowStretch(stretch_row_, 1);
    scroll_->inner()->layout()->addWidget(grid_frame_);
    refresh_button_selection_styles();
    mark_fired(app_.cue_grid.last_fired_cue.get());
    queue_fill();
}

// Keeps the frame and compares cues position by position. Deleting B from A, B, C, D removes the
// tile at position 3 and remakes positions 1 and 2 as C and D, while A keeps its widget.
void CueGridPage::update_tiles() {
    std::vector<std::string> names = app_.cues.cue_names();
    const int count = static_cast<int>(names.size());
    // A change of the grid's shape (empty, thumbnails or not) is a rebuild.
    if (!grid_frame_ || names.empty() || names_.empty() || cue_thumbnails_shown(count) != thumbnails_) {
        refresh();
        return;
    }
    refresh_selection_controls();
    // Surplus tiles go while cells_ still has its old length; the resize below would otherwise
    // lose the pointers to widgets still in the grid.
    for (int i = static_cast<int>(cells_.size()) - 1; i >= count; --i) remove_tile(i);
    // Taken before the later steps use the new names: with thumbnails, positions from here on are
    // new and are made below.
    const int old_count = static_cast<int>(names_.size());
    names_ = std::move(names);
    cells_.resize(names_.size(), nullptr);
    signs_.resize(names_.size());
    for (int i = 0; i < count; ++i) {
        // A position without a tile is left to fill_visible, which makes it from the new names.
        if (!cells_[static_cast<std::size_t>(i)] || tile_sign(i) == signs_[static_cast<std::size_t>(i)]) continue;
        remove_tile(i);
        add_tile(i);
    }
    if (notice_ && !thumbnails_) notice_->setText(qt_text(cue_thumbnail_notice(count)));
    if (thumbnails_) {
        for (int i = old_count; i < count; ++i) add_tile(i);
    }
    for (int c = 0; c < std::min(count, CUE_GRID_COLUMNS); ++c) grid_->setColumnStretch(c, 1);
    reserve_rows(0);
    // The old stretch row may now hold tiles, so its stretch is taken back before the row after
    // the last tile gets it.
    grid_->setRowStretch(stretch_row_, 0);
    stretch_row_ = cue_tile_place(std::max(0, count - 1), count).row + 1;
    grid_->setRowStretch(stretch_row_, 1);
    // Emptying the name gets past the early return for an unchanged selection, so remade tiles
    // receive the chosen look again.
    last_styled_.clear();
    refresh_button_selection_styles();
    // fired_shown_ starts empty and the name is handed back in, which sets the mark afresh on
    // whichever button now carries that cue.
    const std::string fired = std::exchange(fired_shown_, std::string());
    mark_fired(fired);
    queue_fill();
}

std::string CueGridPage::tile_sign(int index) const {
    const std::string& name = names_[static_cast<std::size_t>(index)];
    const CueTileFacts& facts = tile_facts(name);
    // The separator keeps neighbouring fields apart, so 1 followed by 23 differs from 12 followed
    // by 3. Without thumbnails the preview fields stay out, and a changed pattern does not remake
    // a tile that does not show it.
    std::string sign = name + '\x1f' + facts.color;
    if (thumbnails_) {
        const CuePreviewSpec& thumb = facts.preview;
        for (int field : {thumb.group, thumb.graphic, thumb.size, thumb.effect, thumb.color_value}) {
            sign += '\x1f' + std::to_string(field);
        }
        sign += thumb.color;
    }
    return sign;
}

void CueGridPage::remove_tile(int index) {
    // A reference into cells_, so the null written at the end marks the position as not made.
    QWidget*& cell = cells_[static_cast<std::size_t>(index)];
    if (!cell) return;
    // The name is taken from the widget because names_ already holds the new library when
    // update_tiles replaces a tile.
    const auto it = buttons_.find(cell->property("cue").toString().toStdString());
    // Erases the entry only if it still belongs to this cell. When A, B, C, D becomes A, C, D,
    // position 1 has already registered a new button for C by the time the old C tile at position
    // 2 goes, and that entry must stay. The button is the cell itself or, with a thumbnail, a
    // child of it.
    if (it != buttons_.end() && (it->second == cell || it->second->parentWidget() == cell)) buttons_.erase(it);
    // Out of the layout at once, so a new tile can take the same place before the old widget is
    // deleted.
    grid_->removeWidget(cell);
    cell->hide();
    cell->deleteLater();  // a tile's own click may be what changed the library
    cell = nullptr;
}

void CueGridPage::reserve_rows(int from_row) {
    // With thumbnails every tile exists and sizes its own row; before the first tile there is no
    // height to reserve.
    if (thumbnails_ || row_height_ <= 0 || names_.empty()) return;
    const int count = static_cast<int>(names_.size());
    const int last = cue_tile_place(count - 1, count).row;
    // Qt gives a row without items no spacing: an empty row holds the spacing itself, so
    // the scroll range stays the same as rows fill.
    for (int row = std::max(1, from_row); row <= last; ++row) {
        // Rows fill from the left, so the first cell speaks for the whole row. With a tile height
        // of 40 and a spacing of 10, an empty row reserves 50 and a filled one 40, to which Qt
        // adds the 10.
        const bool made = cells_[static_cast<std::size_t>((row - 1) * CUE_GRID_COLUMNS)] != nullptr;
        grid_->setRowMinimumHeight(row, made ? row_height_ : row_height_ + grid_->verticalSpacing());
    }
}

// Any number of calls before control returns to the event loop lead to one fill. The page is the
// timer's context object, so a pending fill is dropped when the page is destroyed.
void CueGridPage::queue_fill() {
    if (thumbnails_ || fill_queued_) return;
    fill_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the fill, so a scroll or resize that happens during it can queue another.
        fill_queued_ = false;
        ignoring_failures([&] { fill_visible(); });
    });
}

void CueGridPage::fill_visible() {
    if (!grid_frame_ || thumbnails_ || names_.empty() || row_height_ <= 0) return;
    // The pitch has to be the same sum that reserve_rows gives an empty row, or the rows worked
    // out here would drift from those on screen.
    const VisibleRows rows = visible_rows(*scroll_->canvas(), *grid_frame_, row_height_ + grid_->verticalSpacing());
    const int count = static_cast<int>(names_.size());
    // Row 0 is the header.
    for (int row = std::max(1, rows.first); row <= rows.last; ++row) {
        for (int column = 0; column < CUE_GRID_COLUMNS; ++column) {
            const int index = (row - 1) * CUE_GRID_COLUMNS + column;
            // Positions only grow from here, so the first one past the last cue ends the whole
            // pass.
            if (index >= count) return;
            if (!cells_[static_cast<std::size_t>(index)]) add_tile(index);
        }
    }
}

void CueGridPage::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // A taller page shows more rows without moving the scroll bar, so valueChanged alone would
    // miss them.
    queue_fill();
}

const CueTileFacts& CueGridPage::tile_facts(const std::string& name) const {
    // Static because the function returns a reference to it.
    static const CueTileFacts none = cue_tile_facts(Json());
    const CueTileFacts* facts = app_.cues.tile_facts(name);
    return facts ? *facts : none;
}

QFrame* CueGridPage::make_thumbnail_tile(const CuePreviewSpec& thumb, QObject* mouse) {
    auto* tile = new QFrame(grid_frame_);
    set_style(tile, "Card.TFrame");
    // style_tile looks for this mark to tell a tile's own frame from the grid frame.
    tile->setProperty("tile_frame", true);
    tile->setProperty("fires", true);
    tile->installEventFilter(mouse);
    // The filter moves from the grid frame to the tile and is deleted with it; otherwise each
    // remade tile would leave one behind until the next rebuild.
    mouse->setParent(tile);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(4);
    auto* preview = new PatternPreview(tile, CUE_THUMBNAIL_WIDTH, CUE_THUMBNAIL_HEIGHT);
    preview->draw(thumb.group, thumb.graphic, thumb.color, thumb.effect, thumb.size, thumb.color_value, false);
    preview->setProperty("fires", true);
    preview->setProperty("learns", true);
    preview->installEventFilter(mouse);
    column->addWidget(preview, 0, Qt::AlignHCenter);
    return tile;
}

// Makes the tile for one position, which the caller has checked is empty, and records it. The
// order counts: style_tile looks the button up in buttons_, and note_row_height may run
// reserve_rows, which reads cells_.
void CueGridPage::add_tile(int index) {
    // The lambdas below keep copies of this name, which stay right when names_ is replaced.
    const std::string name = names_[static_cast<std::size_t>(index)];
    const CueTileFacts& facts = tile_facts(name);
    const TilePlace place = cue_tile_place(index, static_cast<int>(names_.size()));
    auto* mouse = new TileMouse(
        grid_frame_, [this, name] { guarded(app_, "Fire cue", [&] { app_.cue_grid.fire_cue(name); }); },
        [this, name] { learn_cue(name); });
    // Without a thumbnail the button is the whole tile: half the widgets for a library
    // of thousands, where a rebuild's cost is the widgets' count.
    QFrame* tile = thumbnails_ ? make_thumbnail_tile(facts.preview, mouse) : nullptr;
    const std::string& color = facts.color;
    auto* button = new CueTileButton(tile ? static_cast<QWidget*>(tile) : grid_frame_.data());
    set_style(button, "CueTile.TButton");
    button->setProperty(TILE_PROPERTY, qt_text(color).mid(1));
    button->setProperty(CHOSEN_PROPERTY, false);
    button->setProperty("tile_color", qt_text(color));
    button->setProperty("text_color", qt_text(cue_text_color(color)));
    button->setProperty("learns", true);
    button->setText(wrapped(button->fontMetrics(), qt_text(name)));
    button->setToolTip(qt_text(name));
    button->setAccessibleName(qt_text("Cue " + name));
    button->installEventFilter(mouse);
    // Without a frame the filter belongs to the button, so either way it goes with its tile.
    if (!tile) mouse->setParent(button);
    connect(button, &QPushButton::clicked, this,
            [this, name] { guarded(app_, "Fire cue", [&] { app_.cue_grid.fire_cue(name); }); });
    QWidget* cell = tile ? static_cast<QWidget*>(tile) : button;
    if (tile) tile->layout()->addWidget(button);
    // remove_tile reads this back to find the tile's entry in buttons_.
    cell->setProperty("cue", qt_text(name));
    grid_->addWidget(cell, place.row, place.column);
    buttons_[name] = button;
    cells_[static_cast<std::size_t>(index)] = cell;
    signs_[static_cast<std::size_t>(index)] = tile_sign(index);
    // A tile made late, as its row comes into view, picks up the selection and the fired mark that
    // were recorded before it existed.
    if (name == last_styled_) style_tile(name, true);
    button->set_fired(name == fired_shown_);
    note_row_height(button->sizeHint().height(), place.row);
}

void CueGridPage::note_row_height(int height, int row) {
    if (thumbnails_) return;
    // The first tile fixes the height for the whole grid. Later ones replace their row's reserve,
    // say 50, with the bare 40, because Qt adds the spacing once the row has an item. This is a
    // minimum, so a name wrapped over more lines still gets a taller row.
    if (row_height_ <= 0) {
        row_height_ = height;
        reserve_rows(0);
    } else {
        grid_->setRowMinimumHeight(row, row_height_);
    }
}

void CueGridPage::refresh_selection_controls() {
    const std::vector<std::string> names = app_.cues.cue_names();
    const std::string& selected = app_.cues.selected_cue_name.get();
    if (!selected.empty() && !app_.cues.has_cue(selected)) app_.cues.selected_cue_name.set("");
    QSignalBlocker quiet(combo_);
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) rows.push_back(qt_text(name));
    // New strings reset the model, and the box loses its current index, so the choice has to be
    // looked up again afterwards.
    combo_names_->setStringList(rows);
    // The selection is read afresh since it may have been emptied above. No match gives -1 and a
    // blank box; case counts, so Intro and intro are two cues.
    combo_->setCurrentIndex(
        combo_->findText(qt_text(app_.cues.selected_cue_name.get()), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CueGridPage::style_tile(const std::string& name, bool selected) {
    const auto it = buttons_.find(name);
    // A cue whose tile is not made yet is skipped; add_tile styles it later.
    if (it == buttons_.end()) return;
    QPushButton* button = it->second;
    button->setProperty(CHOSEN_PROPERTY, selected);
    repolish(button);
    // Without a thumbnail the button's parent is the grid frame, which lacks the mark; without
    // this test the whole grid would be repolished.
    if (QWidget* tile = button->parentWidget(); tile && tile->property("tile_frame").toBool()) {
        tile->setProperty(CHOSEN_PROPERTY, selected);
        repolish(tile);
    }
}

void CueGridPage::refresh_button_selection_styles() {
    const std::string selected = app_.cue_grid.selected_cue_name();
    // With no tiles there is nothing to restyle, but the name is kept for add_tile to compare
    // with.
    if (buttons_.empty()) {
        last_styled_ = selected;
        return;
    }
    // Both tests are needed: an unchanged name whose tile is missing goes on and is simply
    // recorded again.
    if (selected == last_styled_ && buttons_.count(selected)) return;
    if (!last_styled_.empty()) style_tile(last_styled_, false);
    if (!selected.empty()) style_tile(selected, true);
    last_styled_ = selected;
}

// The old name gets false and the new one true; a cue fired twice running gets true both times and
// stays marked. The cast holds because add_tile puts only CueTileButton objects into buttons_.
void CueGridPage::mark_fired(const std::string& name) {
    for (const std::string& each : {fired_shown_, name}) {
        const auto it = buttons_.find(each);
        if (it != buttons_.end()) static_cast<CueTileButton*>(it->second)->set_fired(each == name);
    }
    fired_shown_ = name;
}

void CueGridPage::learn_cue(const std::string& name) {
    // For a cue named Intro the learn key is cue:Intro and the label is Cue Intro.
    ignoring_failures([&] { app_.midi.start_midi_learn("cue:" + name, "Cue " + name); });
}

}  // namespace orvane
