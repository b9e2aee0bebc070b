#include "ui/patterns/pattern_selection_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "console/app.h"
#include "core/guarded.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/qt/text.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

constexpr int COLUMNS = 6;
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

// One slot: its preview and, painted below it, the caption. A tab makes up to 64 of
// these at once, so a tile is two widgets and no layout.
class SlotTile : public QFrame {
public:
    static constexpr int PREVIEW_W = 128, PREVIEW_H = 84, PAD = 4, CAPTION_H = 18;

    SlotTile(QWidget* parent, QString text) : QFrame(parent), caption(std::move(text)) {
        set_style(this, "Card.TFrame");
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(PREVIEW_W + 2 * PAD, PREVIEW_H + CAPTION_H + 2 * PAD);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Drawn a quarter larger than it shows, so the preview's captions, set in fixed
        // point sizes, fit the small tile; the shapes lose little of their size.
        preview = new PatternPreview(this, 160, 105);
        preview->setFixedSize(PREVIEW_W, PREVIEW_H);
    }

    PatternPreview* preview = nullptr;
    QString caption;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        preview->move((width() - PREVIEW_W) / 2, PAD);
    }
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QColor(palette::MUTED));
        painter.setFont(font());
        painter.drawText(QRect(0, PAD + PREVIEW_H, width(), CAPTION_H), Qt::AlignCenter, caption);
    }
};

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
    body_row->addWidget(build_live_preview(body));
    // The tiles wait for the page's first showing: start-up pays only for the tabs.
    preview->draw_fixture(app.profile.current_fixture(), false);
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
        styled_label("Choose a style tab, then click a slot to set Group + Pattern on the active fixture tab.",
                     "Caption.TLabel", header));
    header_row->addStretch(1);
    return header;
}

QWidget* PatternSelectionPage::build_style_tabs(QWidget* parent) {
    auto* tabs_card = new QFrame(parent);
    set_style(tabs_card, "Card.TFrame");
    auto* tabs_layout = new QVBoxLayout(tabs_card);
    tabs_layout->setContentsMargins(0, 0, 0, 0);
    style_tabs = new QTabWidget(tabs_card);
    style_tabs->setFocusPolicy(Qt::NoFocus);
    tabs_layout->addWidget(style_tabs);
    for (const PatternGroup& group : picker_group_ranges()) {
        auto* tab = new QFrame;
        set_style(tab, "Dark.TFrame");
        auto* tab_layout = new QVBoxLayout(tab);
        tab_layout->setContentsMargins(0, 0, 0, 0);
        tab_layout->setSpacing(0);
        style_specs.push_back({group.name, group.lo, group.hi, group.plan.step, group.plan.count, tab, false, {}});
        style_tabs->addTab(tab, qt_text(group.name));
    }
    connect(style_tabs, &QTabWidget::currentChanged, this,
            [this](int index) { ignoring_failures([&] { _ensure_tab_built(index); }); });
    return tabs_card;
}

QWidget* PatternSelectionPage::build_live_preview(QWidget* parent) {
    auto* live = new QGroupBox(" LIVE PREVIEW ", parent);
    set_style(live, "Panel.TLabelframe");
    auto* live_layout = new QVBoxLayout(live);
    live_layout->setContentsMargins(6, 6, 6, 6);
    preview = new PatternPreview(live, 320, 170);
    preview->setFixedSize(320, 170);
    live_layout->addWidget(preview);
    live_layout->addStretch(1);
    return live;
}

void PatternSelectionPage::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    ignoring_failures([&] { _ensure_tab_built(std::max(0, style_tabs->currentIndex())); });
}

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

    auto* scroll = new SafeScrollFrame(group_tab.tab);
    group_tab.tab->layout()->addWidget(scroll);
    auto* grid = new QGridLayout(scroll->inner());
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(8);  // 4 px on every side of each tile
    for (int c = 0; c < COLUMNS; ++c) grid->setColumnStretch(c, 1);

    group_tab.tiles.reserve(static_cast<std::size_t>(group_tab.count));
    for (int slot = 0; slot < group_tab.count; ++slot) {
        const int graphic = slot_graphic(slot, group_tab.step);
        auto* tile = new SlotTile(scroll->inner(), caption_text(slot, graphic, group_tab.step));
        for (QWidget* part : {static_cast<QWidget*>(tile), static_cast<QWidget*>(tile->preview)}) {
            part->setFocusPolicy(Qt::NoFocus);
            part->setProperty(SPEC_PROPERTY, index);
            part->setProperty(SLOT_PROPERTY, slot);
            part->installEventFilter(this);
        }
        grid->addWidget(tile, slot / COLUMNS, slot % COLUMNS);
        group_tab.tiles.push_back({slot, graphic, tile->preview, tile, tile->caption});
    }
    group_tab.built = true;
    for (const Tile& tile : group_tab.tiles) tile.preview->draw(group_tab.lo, tile.graphic, "#ffffff", 0, 85, 2, false);
}

bool PatternSelectionPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QFrame::eventFilter(watched, event);
    const QVariant index = watched->property(SPEC_PROPERTY);
    const QVariant slot = watched->property(SLOT_PROPERTY);
    if (!index.isValid() || !slot.isValid()) return QFrame::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int i = index.toInt();
    if (i < 0 || i >= static_cast<int>(style_specs.size())) return true;
    const StyleSpec& group_tab = style_specs[static_cast<std::size_t>(i)];
    ignoring_failures([&] {
        if (mouse->button() == Qt::LeftButton) handle_tile_click(group_tab, slot.toInt());
        if (mouse->button() == Qt::RightButton) learn_tile(group_tab, slot.toInt());
    });
    return true;
}

void PatternSelectionPage::handle_tile_click(const StyleSpec& group_tab, int slot) {
    if (app.midi.midi_learn_pick_mode.get()) {
        learn_tile(group_tab, slot);
    } else {
        apply_pattern(group_tab, slot);
    }
}

void PatternSelectionPage::learn_tile(const StyleSpec& group_tab, int slot) {
    app.midi.start_midi_learn(pattern_target(group_tab.lo, slot_graphic(slot, group_tab.step)),
                              "Pattern " + group_tab.name + " Slot " + std::to_string(slot));
}

void PatternSelectionPage::apply_pattern(const StyleSpec& group_tab, int slot, bool set_graphic) {
    FixtureModel& fixture = app.profile.current_fixture();
    fixture.set("group", group_tab.lo, false);
    if (set_graphic) fixture.set("graphic", slot_graphic(slot, group_tab.step), false);
    // Also when nothing changed: the operator asked for this look now.
    app.output.send_live();
    app.profile.schedule_preview_refresh();
    refresh_from_current();
}

void PatternSelectionPage::refresh_from_current() {
    if (!preview) return;
    preview->draw_fixture(app.profile.current_fixture(), false);
    const int selected = style_tabs ? style_tabs->currentIndex() : 0;
    _ensure_tab_built(selected < 0 ? 0 : selected);
}

void PatternSelectionPage::refresh_previews() {
    // Hidden pages draw nothing; switching to the page asks for a refresh.
    if (isVisible()) refresh_from_current();
}

PatternSelectionPage* install_pattern_selection_page(Host& host, QWidget* holder) {
    auto* page = new PatternSelectionPage(holder, host.app);
    holder->layout()->addWidget(page);
    host.views.add(page);  // the page lives as long as the window
    return page;
}

}  // namespace orvane
