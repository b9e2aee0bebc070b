/*
 * Builds the page of pattern tiles and turns clicks and keys on them into pattern changes or MIDI
 * learning. The constructor lays out the header, the tabs and the side column; showing the page or
 * changing the tab makes the tiles, through _ensure_tab_built. A tile and its preview carry two
 * indexes as properties, and eventFilter has tile_of turn these back into an entry of style_specs
 * and one of its tiles. A pick then runs through handle_tile_click to apply_pattern or learn_tile.
 * Applying ends in refresh_from_current, which redraws the live preview for the first fixture in
 * the selector.
 */
#include "ui/patterns/pattern_selection_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "console/app.h"
#include "core/guarded.h"
#include "core/pattern_pick.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/patterns/fixture_selector.h"
#include "ui/patterns/group_tabs.h"
#include "ui/patterns/slot_tile.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// Tiles per row. The grid placement and the Up and Down keys both count with it, so they stay in
// step.
constexpr int COLUMNS = 6;
// Dynamic properties that tie a widget to its tile: the first holds an index into style_specs, the
// second an index into that entry's tiles.
constexpr char SPEC_PROPERTY[] = "orvane_pattern_spec";
constexpr char SLOT_PROPERTY[] = "orvane_pattern_slot";

QLabel* styled_label(const QString& text, std::string_view style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    set_style(label, style);
    return label;
}

QString caption_text(int slot, int graphic, int step) {
    return QString("Slot %1  G:%2-%3").arg(slot).arg(graphic).arg(slot_last_graphic(slot, step));
}

QString group_tooltip(const PatternGroup& group) {
    return QString("%1: group values %2-%3, %4 slots. Left/Right: the next group; Down: its tiles")
        .arg(qt_text(group.name))
        .arg(group.lo)
        .arg(group.hi)
        .arg(group.plan.count);
}

constexpr char TILE_TOOLTIP[] =
    "Click or Return: set this pattern on the fixtures in ACTS ON. Right click: learn it to a MIDI control. "
    "Arrow keys: the neighbouring tiles";

// The slot the key moves to from slot, in a grid of count slots; slot itself at an edge.
int slot_after_key(int key, int slot, int count) {
    // With 14 slots, Down from 7 gives 13 and moves, but Down from 10 gives 16, past the end, so
    // the result is 10 again. Left and Right run on across row ends: Right from 5 gives 6, the
    // first tile of the second row.
    int next = slot;
    if (key == Qt::Key_Left) next = slot - 1;
    if (key == Qt::Key_Right) next = slot + 1;
    if (key == Qt::Key_Up) next = slot - COLUMNS;
    if (key == Qt::Key_Down) next = slot + COLUMNS;
    if (key == Qt::Key_Home) next = 0;
    if (key == Qt::Key_End) next = count - 1;
    return next >= 0 && next < count ? next : slot;
}

// The keys key_on_tile acts on. Others, Tab among them, go on to Qt's own handling.
bool is_tile_key(int key) {
    for (int k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_Return,
                  Qt::Key_Enter}) {
        if (key == k) return true;
    }
    return false;
}

}  // namespace

PatternSelectionPage::PatternSelectionPage(QWidget* master, App& owner) : QFrame(master), app(owner) {
    set_style(this, "Dark.TFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_header());

    auto* body = new QFrame(this);
    set_style(body, "Dark.TFrame");
    auto* body_row = new QHBoxLayout(body);
    body_row->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body, 1);
    body_row->addWidget(build_style_tabs(body), 1);
    // This makes the selector and the preview, which draw_live_preview uses without a check, so it
    // has to come before that call.
    body_row->addWidget(build_side(body));
    // The tiles wait for the page's first showing: start-up pays only for the tabs.
    draw_live_preview();
    redraw_when_the_wire_goes_dark();
}

void PatternSelectionPage::redraw_when_the_wire_goes_dark() {
    // The preview draws what goes out, and these change it without a write to a fixture.
    const auto redraw = [this](const auto&) {
        // A change skipped while the page is hidden is not lost, because showEvent redraws the
        // preview.
        if (isVisible()) draw_live_preview();
    };
    follow<bool>(this, app.output.blackout(), redraw);
    follow<bool>(this, app.output.in_panic(), redraw);
    follow<int>(this, app.output.grand(), redraw);
    follow<bool>(this, app.profile.aperture_fx_unlocked, redraw);
}

QWidget* PatternSelectionPage::build_header() {
    auto* header = new QFrame(this);
    set_style(header, "Card.TFrame");
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(6, 6, 6, 4);
    auto* title = new QLabel("Pattern Selection", header);
    set_style(title, "SubHeader.TLabel");
    header_row->addWidget(title);
    header_row->addSpacing(12);
    header_row->addWidget(
        styled_label("Choose a style tab, then click a slot to set Group + Pattern on the fixtures in ACTS ON.",
                     "Caption.TLabel", header));
    header_row->addStretch(1);
    return header;
}

QWidget* PatternSelectionPage::build_style_tabs(QWidget* parent) {
    auto* tabs_card = new QFrame(parent);
    set_style(tabs_card, "Card.TFrame");
    auto* tabs_layout = new QVBoxLayout(tabs_card);
    tabs_layout->setContentsMargins(0, 0, 0, 0);
    style_tabs = new GroupTabs(tabs_card);
    tabs_layout->addWidget(style_tabs);
    // One pass fills style_specs and adds the tabs, so a tab's index is also the index of its
    // entry. _ensure_tab_built and focus_tiles rely on that.
    for (const PatternGroup& group : picker_group_ranges()) {
        auto* tab = new QFrame;
        set_style(tab, "Dark.TFrame");
        auto* tab_layout = new QVBoxLayout(tab);
        tab_layout->setContentsMargins(0, 0, 0, 0);
        tab_layout->setSpacing(0);
        style_specs.push_back(
            {group.name, group.lo, group.hi, group.plan.step, group.plan.count, tab, false, {}, 0, nullptr});
        style_tabs->addTab(tab, qt_text(group.name), group_tooltip(group));
    }
    // Connected after the loop, so adding the tabs cannot set off the building of tiles.
    connect(style_tabs, &GroupTabs::currentChanged, this,
            [this](int index) { ignoring_failures([&] { _ensure_tab_built(index); }); });
    connect(style_tabs, &GroupTabs::down_pressed, this, [this] { focus_tiles(); });
    return tabs_card;
}

QWidget* PatternSelectionPage::build_side(QWidget* parent) {
    auto* side = new QFrame(parent);
    set_style(side, "Dark.TFrame");
    auto* side_column = new QVBoxLayout(side);
    side_column->setContentsMargins(0, 0, 0, 0);
    selector = new FixtureSelector(side, app);
    // From here a selection change can reach refresh_from_current, although preview is still null
    // until build_live_preview has run; that method checks for it.
    connect(selector, &FixtureSelector::selection_changed, this, [this] { refresh_from_current(); });
    side_column->addWidget(selector);
    side_column->addWidget(build_live_preview(side), 1);
    return side;
}

QWidget* PatternSelectionPage::build_live_preview(QWidget* parent) {
    auto* live = new QGroupBox(" LIVE PREVIEW ", parent);
    set_style(live, "Panel.TLabelframe");
    auto* live_layout = new QVBoxLayout(live);
    live_layout->setContentsMargins(6, 6, 6, 6);
    preview = new PatternPreview(live, 320, 170);
    preview->setFixedSize(320, 170);
    live_layout->addWidget(preview);
    preview_caption = styled_label(QString(), "Note.TLabel", live);
    live_layout->addWidget(preview_caption);
    live_layout->addStretch(1);
    return live;
}

// Brings the live preview up to date after the time hidden, and builds the current tab if it has
// no tiles yet.
void PatternSelectionPage::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    ignoring_failures([&] { refresh_from_current(); });
}

// Builds the info bar and the tile grid of one tab, once: later calls for the same index return at
// the built flag. An index outside style_specs is ignored, so a caller may pass the -1 that stands
// for no current tab.
void PatternSelectionPage::_ensure_tab_built(int index) {
    if (index < 0 || index >= static_cast<int>(style_specs.size())) return;
    StyleSpec& group_tab = style_specs[static_cast<std::size_t>(index)];
    if (group_tab.built) return;

    auto* info = new QFrame(group_tab.tab);
    set_style(info, "Card.TFrame");
    auto* info_row = new QHBoxLayout(info);
    info_row->setContentsMargins(6, 4, 6, 4);
    info_row->addWidget(styled_label(QString("Group %1-%2  |  %3 slots  |  %4 DMX values per slot")
                                         .arg(group_tab.lo)
                                         .arg(group_tab.hi)
                                         .arg(group_tab.count)
                                         .arg(group_tab.step),
                                     "Reading.TLabel", info));
    info_row->addStretch(1);
    group_tab.tab->layout()->addWidget(info);

    group_tab.scroll = new SafeScrollFrame(group_tab.tab);
    group_tab.tab->layout()->addWidget(group_tab.scroll);
    build_tiles(group_tab, index, group_tab.scroll->inner());
    // Set before the drawing loop: should drawing a tile throw, the next call does not add a
    // second info bar and grid.
    group_tab.built = true;
    for (const Tile& tile : group_tab.tiles) tile.preview->draw(group_tab.lo, tile.graphic, "#ffffff", 0, 85, 2, false);
}

// Makes one tile per slot, hooks it to eventFilter and places it in the grid and in the Tab order.
// The group needs at least one slot, because the first tile becomes the tab stop at the end.
void PatternSelectionPage::build_tiles(StyleSpec& group_tab, int index, QWidget* inner) {
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(8);  // 4 px on every side of each tile
    for (int c = 0; c < COLUMNS; ++c) grid->setColumnStretch(c, 1);
    group_tab.tiles.reserve(static_cast<std::size_t>(group_tab.count));
    // In the Tab order the tiles follow the group tabs, however late they are made.
    QWidget* before = style_tabs->tab_button(style_tabs->count() - 1);
    for (int slot = 0; slot < group_tab.count; ++slot) {
        const int graphic = slot_graphic(slot, group_tab.step);
        auto* tile = new SlotTile(inner, caption_text(slot, graphic, group_tab.step));
        tile->setAccessibleName(QString("%1 slot %2").arg(qt_text(group_tab.name)).arg(slot));
        tile->setAccessibleDescription(tile->caption);
        tile->setToolTip(tile->caption + ". " + TILE_TOOLTIP);
        // A press over the preview goes to the preview and not to the tile around it, so both
        // widgets carry the indexes and the filter.
        for (QWidget* part : {static_cast<QWidget*>(tile), static_cast<QWidget*>(tile->preview)}) {
            part->setProperty(SPEC_PROPERTY, index);
            part->setProperty(SLOT_PROPERTY, slot);
            part->installEventFilter(this);
        }
        // Each tile is chained behind the one before it, so the order runs from the last tab
        // button through the slots as they are numbered.
        QWidget::setTabOrder(before, tile);
        before = tile;
        // With 6 columns, slot 8 lands in row 8 / 6 = 1 and column 8 % 6 = 2.
        grid->addWidget(tile, slot / COLUMNS, slot % COLUMNS);
        // Added in slot order, so a slot number is also the index into tiles; tile_of and
        // focus_tile depend on it.
        group_tab.tiles.push_back({slot, graphic, tile->preview, tile, tile->caption});
    }
    make_tab_stop(group_tab, group_tab.tiles.front().frame);
}

void PatternSelectionPage::make_tab_stop(StyleSpec& group_tab, QWidget* tile) {
    // One stop in the Tab order for the whole grid: the arrow keys go from tile to tile.
    for (const Tile& t : group_tab.tiles) {
        // The other tiles keep ClickFocus: the mouse and setFocus still reach them, while the Tab
        // key passes them by.
        t.frame->setFocusPolicy(t.frame == tile ? Qt::StrongFocus : Qt::ClickFocus);
        if (t.frame == tile) group_tab.tab_stop = t.slot;
    }
}

// Finds the tile behind a watched widget, be it the tile's frame or its preview. When a property
// is absent or out of range it returns null and leaves *group_tab as it was, so callers test the
// result before they use *group_tab. Both pointers lead into vectors and hold only as long as
// those are not resized.
PatternSelectionPage::Tile* PatternSelectionPage::tile_of(QObject* watched, StyleSpec** group_tab) {
    const QVariant index = watched->property(SPEC_PROPERTY);
    const QVariant slot = watched->property(SLOT_PROPERTY);
    if (!index.isValid() || !slot.isValid()) return nullptr;
    const int i = index.toInt();
    if (i < 0 || i >= static_cast<int>(style_specs.size())) return nullptr;
    StyleSpec& group = style_specs[static_cast<std::size_t>(i)];
    const int s = slot.toInt();
    if (s < 0 || s >= static_cast<int>(group.tiles.size())) return nullptr;
    *group_tab = &group;
    return &group.tiles[static_cast<std::size_t>(s)];
}

// Returning true keeps the press or key from the widget it was meant for. FocusIn is only noted
// and then passed on, so the tile still gets it.
bool PatternSelectionPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse_on_tile(watched, event)) return true;
            break;
        case QEvent::KeyPress:
            if (key_on_tile(watched, event)) return true;
            break;
        case QEvent::FocusIn: {
            StyleSpec* group_tab = nullptr;
            // Focus may come from a click, an arrow key or setFocus. Each arrives here as FocusIn,
            // so the tab stop is kept up to date in this one place.
            if (Tile* tile = tile_of(watched, &group_tab)) make_tab_stop(*group_tab, tile->frame);
            break;
        }
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}

// Takes every mouse press on a tile. A button other than left or right only moves the focus.
bool PatternSelectionPage::mouse_on_tile(QObject* watched, QEvent* event) {
    StyleSpec* group_tab = nullptr;
    const Tile* tile = tile_of(watched, &group_tab);
    if (!tile) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The focus goes to the frame even when the press hit the preview, which takes none itself.
    tile->frame->setFocus(Qt::MouseFocusReason);
    ignoring_failures([&] {
        if (mouse->button() == Qt::LeftButton) handle_tile_click(*group_tab, tile->slot);
        if (mouse->button() == Qt::RightButton) learn_tile(*group_tab, tile->slot);
    });
    return true;
}

bool PatternSelectionPage::key_on_tile(QObject* watched, QEvent* event) {
    StyleSpec* group_tab = nullptr;
    const Tile* tile = tile_of(watched, &group_tab);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl and Alt combinations are left to others, while Shift makes no difference. The null test
    // comes first because group_tab is set only when a tile was found.
    if (!tile || !is_tile_key(key->key()) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ignoring_failures([&] { handle_tile_click(*group_tab, tile->slot); });
    } else if (key->key() == Qt::Key_Up && tile->slot < COLUMNS) {
        // From the top row, slots 0 to 5, Up leaves the grid for the current tab's button;
        // down_pressed leads back through focus_tiles.
        style_tabs->current_button()->setFocus(Qt::BacktabFocusReason);
    } else {
        // At an edge this is the same slot again. The key still counts as handled, so nothing else
        // reacts to it.
        focus_tile(*group_tab, slot_after_key(key->key(), tile->slot, group_tab->count));
    }
    return true;
}

// Moves the focus and scrolls the tile into view. It leaves tab_stop alone: the FocusIn that
// follows passes through eventFilter, which sets it.
void PatternSelectionPage::focus_tile(StyleSpec& group_tab, int slot) {
    if (slot < 0 || slot >= static_cast<int>(group_tab.tiles.size())) return;
    QWidget* frame = group_tab.tiles[static_cast<std::size_t>(slot)].frame;
    frame->setFocus(Qt::TabFocusReason);
    // Leaves 4 px to spare above and below the tile, and none at its sides.
    if (group_tab.scroll) group_tab.scroll->canvas()->ensureWidgetVisible(frame, 0, 4);
}

void PatternSelectionPage::focus_tiles() {
    const int index = style_tabs->currentIndex();
    // The tiles must exist before one can take the focus, and the tab may not have been built yet.
    _ensure_tab_built(index);
    if (index < 0 || index >= static_cast<int>(style_specs.size())) return;
    StyleSpec& group_tab = style_specs[static_cast<std::size_t>(index)];
    // The slot last focused, or 0 on a tab just built.
    focus_tile(group_tab, group_tab.tab_stop);
}

// Left click and Return both end here, so learn mode turns either into MIDI learning. A right
// click goes straight to learn_tile whatever the mode.
void PatternSelectionPage::handle_tile_click(const StyleSpec& group_tab, int slot) {
    if (app.midi.midi_learn_pick_mode.get()) {
        learn_tile(group_tab, slot);
    } else {
        apply_pattern(group_tab, slot);
    }
}

// The target is made from values, the group's low end and the slot's graphic, and not from tab or
// slot indexes. The slot number appears only in the label, counted from 0.
void PatternSelectionPage::learn_tile(const StyleSpec& group_tab, int slot) {
    app.midi.start_midi_learn(pattern_target(group_tab.lo, slot_graphic(slot, group_tab.step)),
                              "Pattern " + group_tab.name + " Slot " + std::to_string(slot));
}

// With set_graphic false, pick.graphic stays empty and the pick carries only the group's lowest
// value. The refresh comes after the pick is applied, so the live preview is drawn from the new
// state.
void PatternSelectionPage::apply_pattern(const StyleSpec& group_tab, int slot, bool set_graphic) {
    PatternPick pick{.group = group_tab.lo, .graphic = std::nullopt};
    if (set_graphic) pick.graphic = slot_graphic(slot, group_tab.step);
    const std::vector<int> members = selector->members();
    apply_pattern_pick(app.fixtures, app.output, members, pick);
    app.profile.schedule_preview_refresh();
    refresh_from_current();
}

void PatternSelectionPage::refresh_from_current() {
    if (!preview) return;
    draw_live_preview();
    // With no current tab the index is -1, and tab 0 is built instead.
    const int selected = style_tabs ? style_tabs->currentIndex() : 0;
    _ensure_tab_built(selected < 0 ? 0 : selected);
}

void PatternSelectionPage::draw_live_preview() {
    // Refreshed first, so that members() is read from an updated selector. The list must hold at
    // least one fixture, since its first entry is taken.
    selector->refresh();
    // The first fixture acted on; with the Live tab followed, the current fixture.
    const int shown = selector->members().front();
    preview->draw_on_wire(app, app.fixtures[static_cast<std::size_t>(shown)], false);
    // Fixture indexes start at 0 but are shown from 1: index 3 reads "Fixture 4".
    preview_caption->setText(QString("Fixture %1").arg(shown + 1));
    preview->setAccessibleName(QString("Live preview of Fixture %1").arg(shown + 1));
}

void PatternSelectionPage::refresh_previews() {
    // Hidden pages draw nothing; switching to the page asks for a refresh.
    if (isVisible()) refresh_from_current();
}

PatternSelectionPage* install_pattern_selection_page(Host& host, QWidget* holder) {
    auto* page = new PatternSelectionPage(holder, host.app);
    // holder needs a layout before this call.
    holder->layout()->addWidget(page);
    host.views.add(page);  // the page lives as long as the window
    return page;
}

}  // namespace orvane
