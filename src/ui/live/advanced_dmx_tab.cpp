/*
 * Builds a fixture's tab with one row per raw channel, a second page for the Aperture FX pane and
 * a button for the scale speed zone. rebuild makes the rows from the profile's current channel
 * map; a row's slider writes to the model, and slider and mode label are both bound to it by the
 * channel's key. Two profile observables drive the lock and the zone display. rows_, the two
 * fx_raw lists and mode_displays_ all refer to the same set of row widgets, so they are cleared
 * and filled together.
 */
#include "ui/live/advanced_dmx_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "console/app.h"
#include "core/channel_hold.h"
#include "core/guarded.h"
#include "ui/live/aperture_fx_pane.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/held_note.h"
#include "ui/widgets/mini_slider.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"
#include "ui/widgets/widget_display.h"

namespace orvane {
namespace {

// The name the channel rows' styles know a row by.
constexpr const char* CHANNEL_ROW = "ChannelRow";

// Each row has a grid of its own, so only these fixed widths make the columns line up from one row
// to the next.
QLabel* fixed_label(QWidget* parent, const QString& text, int chars, std::string_view style = {}) {
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(char_width(label, chars));
    if (!style.empty()) set_style(label, style);
    return label;
}

// The row shows the channel's name already; the slider's empty name cell would only
// leave a gap before the trough.
void hide_empty_name(MiniSlider* slider) {
    // The name is looked for in cell 0,0 of the slider's grid. If there is no grid, no item or no
    // label there, or the label has text, the slider stays as it is.
    auto* grid = qobject_cast<QGridLayout*>(slider->layout());
    QLayoutItem* name = grid ? grid->itemAtPosition(0, 0) : nullptr;
    auto* label = name ? qobject_cast<QLabel*>(name->widget()) : nullptr;
    if (label && label->text().isEmpty()) label->hide();
}

}  // namespace

AdvancedDMXTab::AdvancedDMXTab(QWidget* master, App& owner, FixtureModel& fixture)
    : QFrame(master), app(owner), model(fixture) {
    set_style(this, "Dark.TFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(build_header());
    column->addWidget(build_safety_row());

    auto* tabs = new QTabWidget(this);
    column->addWidget(tabs, 1);
    tabs->addTab(build_raw_channels(tabs), "Raw Channels");
    // The pane has to exist before rebuild runs, because refresh_aperture_fx_lock calls it without
    // a null check.
    aperture_fx_ = new ApertureFxPane(tabs, app, model);
    tabs->addTab(aperture_fx_, "Aperture FX");

    follow<bool>(this, app.profile.aperture_fx_unlocked, [this](const bool&) { refresh_aperture_fx_lock(); });
    follow<bool>(this, app.profile.scale_speed_zone_enabled, [this](const bool&) { refresh_scale_speed_gate(); });
    rebuild();
}

QWidget* AdvancedDMXTab::build_header() {
    auto* header = new QFrame(this);
    set_style(header, "Card.TFrame");
    auto* header_row = new QHBoxLayout(header);
    auto* title = new QLabel(qt_text(model.name) + " Advanced DMX", header);
    set_style(title, "SubHeader.TLabel");
    header_row->addWidget(title);
    header_row->addSpacing(12);
    auto* note = new QLabel("Every raw channel is available here.", header);
    set_style(note, "Caption.TLabel");
    header_row->addWidget(note);
    header_row->addStretch(1);
    return header;
}

QWidget* AdvancedDMXTab::build_safety_row() {
    auto* safety = new QFrame(this);
    set_style(safety, "Card.TFrame");
    auto* safety_row = new QHBoxLayout(safety);
    safety_row->setContentsMargins(8, 6, 8, 6);
    // Label and button are made without text; refresh_scale_speed_gate fills in both from the
    // profile's value.
    scale_speed_label = new QLabel(safety);
    safety_row->addWidget(scale_speed_label);
    safety_row->addStretch(1);
    scale_speed_button = new QPushButton(safety);
    connect(scale_speed_button, &QPushButton::clicked, this, [this] { toggle_scale_speed_zone(); });
    safety_row->addWidget(scale_speed_button);
    return safety;
}

QWidget* AdvancedDMXTab::build_raw_channels(QWidget* parent) {
    raw_scroll = new SafeScrollFrame(parent);
    rows_frame = new QWidget(raw_scroll->inner());
    auto* inner_layout = new QVBoxLayout(raw_scroll->inner());
    inner_layout->setContentsMargins(0, 0, 0, 0);
    inner_layout->addWidget(rows_frame);
    // The stretch takes up spare height, so a short list of rows stays at the top instead of
    // spreading out.
    inner_layout->addStretch(1);
    set_style(rows_frame, "ChannelRows.TFrame");
    auto* rows_grid = new QGridLayout(rows_frame);
    rows_grid->setContentsMargins(0, 0, 0, 0);
    rows_grid->setSpacing(0);
    return raw_scroll;
}

AdvancedDMXTab::~AdvancedDMXTab() = default;

void AdvancedDMXTab::rebuild() {
    if (!rows_frame) return;
    const ChannelMap map = app.profile.current_map();
    // Start-up and configuration loads put the profile in force again and again; rows
    // already built for this very map stay registered with the model (it keeps live
    // controls across its rebuild), so they only need the new values.
    if (rows_built_for_ == map.data() && !rows_.empty()) {
        model.show_all();
        refresh_aperture_fx_lock();
        update_highlights();
        return;
    }
    rows_built_for_ = map.data();
    clear_rows();
    int r = 0;
    for (const ChannelEntry& entry : map) add_channel_row(entry, r++);
    refresh_aperture_fx_lock();
    update_highlights();
}

void AdvancedDMXTab::clear_rows() {
    // The rows are deleted at once, not later, so they have left the grid before new ones take the
    // same cells. Only direct children are listed, because each row deletes its own cells; listing
    // those too would delete them twice.
    for (QWidget* child : rows_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    fx_raw_sliders.clear();
    fx_raw_hint_labels.clear();
    rows_.clear();
    mode_displays_.clear();
}

void AdvancedDMXTab::add_channel_row(const ChannelEntry& entry, int r) {
    // The cast relies on build_raw_channels having given rows_frame a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(rows_frame->layout());
    const std::string key(entry.key);
    auto* row = new QFrame(rows_frame);
    row->setObjectName(CHANNEL_ROW);
    set_style(row, "NormalRow.TFrame");
    grid->addWidget(row, 2 * r, 0);

    auto* cells = new QGridLayout(row);
    cells->setContentsMargins(4, 2, 4, 2);
    // Offsets count from zero and the shown numbers from one, padded to two digits: offset 4 reads
    // CH05 and offset 11 reads CH12.
    cells->addWidget(fixed_label(row, QString("CH%1").arg(entry.offset + 1, 2, 10, QChar('0')), 5), 0, 0);
    cells->addWidget(fixed_label(row, qt_text(entry.label), 19), 0, 1);
    // The handler keeps its own copy of the key, since it runs long after this call has ended. The
    // text starting with "fixture:" joins the fixture's index and the key, so index 2 and key
    // effect give fixture:2:effect, which keeps the same channel of two fixtures apart.
    auto* slider = new MiniSlider(
        row, "", model.get(key), [this, key](int value) { model.set(key, value); }, false, nullptr,
        "fixture:" + std::to_string(model.index) + ":" + key, model.name + " " + std::string(entry.label), &app);
    cells->addWidget(slider, 0, 2);
    rows_.push_back({key, row, slider});
    hide_empty_name(slider);
    cells->setColumnStretch(2, 1);
    auto* mode = fixed_label(row, "", 42, "Caption.TLabel");
    mode->setContentsMargins(8, 0, 8, 0);
    // A long range name takes a second line instead of being cut off.
    mode->setWordWrap(true);
    slider->wrap_mode_text();
    cells->addWidget(mode, 0, 3);
    cells->addWidget(fixed_label(row, qt_text(entry.category), 14, "Note.TLabel"), 0, 4);
    // Every row keeps the hint column, so the sliders line up down the page.
    auto* hint = fixed_label(row, "", 38, "Caption.TLabel");
    cells->addWidget(hint, 0, 5);
    // Only these two channels follow the Aperture FX lock. Their sliders and hints are collected
    // here, so that refresh_aperture_fx_lock can reach them without searching the rows.
    if (key == "effect" || key == "effect_speed") {
        fx_raw_sliders.push_back(slider);
        fx_raw_hint_labels.push_back(hint);
    }
    slider->display(true)->bind(model, key);
    auto mode_display = std::make_shared<WidgetDisplay<QLabel>>(
        mode, nullptr, [](QLabel& label, const std::string& text) { label.setText(qt_text(text)); });
    // The tab holds a share in the display until clear_rows drops it, so it does not end with this
    // call.
    mode_displays_.push_back(mode_display);
    mode_display->bind(model, key);

    auto* divider = new QFrame(rows_frame);
    set_style(divider, "AdvancedDivider.TFrame");
    divider->setFixedHeight(2);
    grid->addWidget(divider, 2 * r + 1, 0);
}

// Asks the profile for each row's style again and changes nothing else, so it can be called
// without a rebuild.
void AdvancedDMXTab::update_highlights() {
    for (const Row& row : rows_) {
        if (row.frame) set_style(row.frame, app.profile.row_style(model, row.key));
    }
}

void AdvancedDMXTab::show_held_notes(const DmxFrame& wire) {
    for (const Row& row : rows_) {
        // A channel the model does not have is passed over, and its slider's note stays as it was.
        if (!row.slider || !model.has(row.key)) continue;
        show_held_note(row.slider, held_text(channel_hold(app.output, app.profile, model, row.key, wire)));
    }
}

void AdvancedDMXTab::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The notes are worked out from a frame built at the moment the tab appears. A failure there
    // is swallowed, so it cannot disturb the showing of the tab.
    ignoring_failures([&] { show_held_notes(app.output.build_values()); });
}

// Besides following the observable, this runs on both paths of rebuild, because new rows start
// with their sliders enabled and their hints empty.
void AdvancedDMXTab::refresh_aperture_fx_lock() {
    const bool unlocked = app.profile.aperture_fx_unlocked.get();
    for (const auto& slider : fx_raw_sliders) {
        if (slider) slider->setEnabled(unlocked);
    }
    for (const auto& hint : fx_raw_hint_labels) {
        if (!hint) continue;
        hint->setText(unlocked ? "Aperture FX unlocked" : "Locked until Aperture FX is unlocked");
        set_style(hint, unlocked ? "Released.TLabel" : "Caption.TLabel");
    }
    aperture_fx_->refresh_lock();
}

void AdvancedDMXTab::refresh_scale_speed_gate() {
    const bool on = app.profile.scale_speed_zone_enabled.get();
    scale_speed_button->setText(on ? "Disable X/Y Scale Speed Zone" : "Enable X/Y Scale Speed Zone");
    scale_speed_label->setText(on ? "X/Y Scale speed zone enabled from Advanced DMX."
                                  : "X/Y Scale speed zone is blocked (safe mode).");
    set_style(scale_speed_label, on ? "Released.TLabel" : "Caption.TLabel");
}

void AdvancedDMXTab::toggle_scale_speed_zone() {
    Observable<bool>& zone = app.profile.scale_speed_zone_enabled;
    // Only the observable is changed here; label and button change through the follow set up in
    // the constructor. The status text reads the value again after the set, so it reports what the
    // profile now holds.
    zone.set(!zone.get());
    app.status.set(zone.get() ? "X/Y Scale speed zone enabled from Advanced DMX."
                              : "X/Y Scale speed zone disabled (safe mode).");
}

}  // namespace orvane
