#include "ui/cues/cue_player_grid.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "console/app.h"
#include "cues/cue_tiles.h"
#include "ui/cues/cue_player_layout.h"
#include "ui/cues/cue_player_top_bar.h"
#include "ui/host/guarded_command.h"
#include "ui/qt/text.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"
#include "ui/widgets/tile_mouse.h"

namespace orvane {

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
}

void CuePlayerGrid::render(bool force) {
    const int viewport = scroll_->canvas()->viewport()->width();
    const int visible = std::max(420, viewport > 0 ? viewport : 900);
    const double zx = clamp_zoom(zoom_.zoom_x()), zy = clamp_zoom(zoom_.zoom_y());
    // The cues' part is recomputed only after the library told of a change: the poll
    // checks every 650 ms, and walking 5,000 records each time costs milliseconds.
    if (cues_revision_ != signed_revision_) sign_cues();
    std::string signature = cue_signature_;
    signature += std::to_string(visible) + ':' + std::to_string(std::lround(zx * 100)) + ':' +
                 std::to_string(std::lround(zy * 100));
    if (signature == grid_signature_ && !force) {
        restyle_selection();
        return;
    }
    grid_signature_ = std::move(signature);
    rebuild(visible, zx, zy);
}

void CuePlayerGrid::sign_cues() {
    static const Json no_record = Json::object();
    cue_signature_.clear();
    for (const std::string& name : app_.cues.cue_names()) {
        const Json* record = app_.cues.find_cue(name);
        const Json& cue = record && record->is_object() ? *record : no_record;
        const CuePreviewSpec thumb = cue_preview_spec(cue);
        cue_signature_ += name;
        cue_signature_ += '\x1f';
        cue_signature_ += cue_color(cue);
        for (int field : {thumb.group, thumb.graphic, thumb.size, thumb.effect, thumb.color_value}) {
            cue_signature_ += '\x1f';
            cue_signature_ += std::to_string(field);
        }
        cue_signature_ += '\x1e';
    }
    signed_revision_ = cues_revision_;
}

void CuePlayerGrid::rebuild(int visible, double zx, double zy) {
    // The old tiles go once the event that asked for the rebuild is over: a tile's own
    // click may be what rebuilds the grid.
    if (grid_frame_) {
        grid_frame_->hide();
        grid_frame_->deleteLater();
    }
    buttons_.clear();
    grid_frame_ = new QWidget(scroll_->inner());
    grid_ = new QGridLayout(grid_frame_);
    grid_->setSpacing(10);
    const std::vector<std::string> names = app_.cues.cue_names();
    if (names.empty()) {
        auto* empty = new QLabel("No cues saved yet.", grid_frame_);
        set_style(empty, "Note.TLabel");
        grid_->addWidget(empty, 0, 0);
    } else {
        const CuePlayerLayout layout = cue_player_layout(visible, zx, zy);
        style_cue_tiles(grid_frame_, {.style = "CuePlayerTile.TButton",
                                      .font_points = layout.font_size,
                                      .pad_x = layout.pad_x,
                                      .pad_y = layout.pad_y,
                                      .chosen_in_yellow = true});
        add_tiles(names, layout);
    }
    grid_->setRowStretch(grid_->rowCount(), 1);
    scroll_->inner()->layout()->addWidget(grid_frame_);
    after_rebuild_();
    restyle_selection();
}

void CuePlayerGrid::add_tiles(const std::vector<std::string>& names, const CuePlayerLayout& layout) {
    const int count = static_cast<int>(names.size());
    const bool thumbnails = cue_thumbnails_shown(count);
    int offset = 0;
    if (!thumbnails) {
        auto* notice =
            new QLabel(QString("%1 cues loaded. Thumbnails are hidden for smoother control.").arg(count), grid_frame_);
        set_style(notice, "Note.TLabel");
        grid_->addWidget(notice, 0, 0, 1, layout.columns);
        offset = 1;
    }
    const std::string selected = app_.cue_grid.selected_cue_name();
    for (int i = 0; i < count; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        QWidget* tile = make_tile(name, layout, thumbnails, name == selected);
        grid_->addWidget(tile, offset + i / layout.columns, i % layout.columns);
    }
    for (int c = 0; c < std::min(count, layout.columns); ++c) grid_->setColumnStretch(c, 1);
    last_styled_ = selected;
}

QWidget* CuePlayerGrid::make_tile(const std::string& name, const CuePlayerLayout& layout, bool thumbnail, bool chosen) {
    const Json* record = app_.cues.find_cue(name);
    const Json cue = record ? *record : Json();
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
        const CuePreviewSpec thumb = cue_preview_spec(cue);
        preview->draw(thumb.group, thumb.graphic, thumb.color, thumb.effect, thumb.size, thumb.color_value, false);
        preview->setProperty("fires", true);
        preview->setProperty("learns", true);
        preview->installEventFilter(clicks);
        column->addWidget(preview, 0, Qt::AlignHCenter);
    }
    QPushButton* button = make_tile_button(tile, name, cue_color(cue), chosen);
    button->installEventFilter(clicks);
    column->addWidget(button);
    buttons_[name] = button;
    return tile;
}

QPushButton* CuePlayerGrid::make_tile_button(QWidget* tile, const std::string& name, const std::string& colour,
                                             bool chosen) {
    auto* button = new QPushButton(qt_text(name), tile);
    button->setProperty("learns", true);
    button->setProperty("chosen", chosen);
    button->setFocusPolicy(Qt::NoFocus);
    // The grid's tile looks (style_cue_tiles) key on the colour; the font and padding of
    // the zoom are the grid's.
    set_style(button, "CuePlayerTile.TButton");
    button->setProperty("tile", qt_text(colour).mid(1));
    connect(button, &QPushButton::clicked, this, [this, name] { guarded(app_, "Fire Cue", [&] { fire(name); }); });
    return button;
}

void CuePlayerGrid::fire(const std::string& name) {
    app_.cues.select_cue(name, false);
    app_.cue_grid.fire_cue(name);
    restyle_selection();
}

void CuePlayerGrid::restyle_selection() {
    const std::string selected = app_.cue_grid.selected_cue_name();
    if (selected == last_styled_) return;
    for (const std::string& name : {last_styled_, selected}) {
        const auto it = buttons_.find(name);
        if (it == buttons_.end()) continue;
        QPushButton* button = it->second;
        button->setProperty("chosen", name == selected);
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    last_styled_ = selected;
}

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
