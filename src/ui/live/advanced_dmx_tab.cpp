#include "ui/live/advanced_dmx_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/mini_slider.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"
#include "ui/widgets/widget_display.h"

namespace orvane {
namespace {

// The name the channel rows' styles know a row by.
constexpr const char* CHANNEL_ROW = "ChannelRow";

QLabel* fixed_label(QWidget* parent, const QString& text, int chars, std::string_view style = {}) {
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(char_width(label, chars));
    if (!style.empty()) set_style(label, style);
    return label;
}

// The row shows the channel's name already; the slider's empty name cell would only
// leave a gap before the trough.
void hide_empty_name(MiniSlider* slider) {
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
    tabs->addTab(build_aperture_tab(tabs), "Aperture FX");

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
    inner_layout->addStretch(1);
    set_style(rows_frame, "ChannelRows.TFrame");
    auto* rows_grid = new QGridLayout(rows_frame);
    rows_grid->setContentsMargins(0, 0, 0, 0);
    rows_grid->setSpacing(0);
    return raw_scroll;
}

AdvancedDMXTab::~AdvancedDMXTab() = default;

QWidget* AdvancedDMXTab::build_aperture_tab(QWidget* parent) {
    auto* body = new QFrame(parent);
    set_style(body, "PopoutBody.TFrame");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);

    const auto wrapped = [&](const QString& text, std::string_view style) {
        auto* label = new QLabel(text, body);
        label->setWordWrap(true);
        label->setMaximumWidth(920);
        set_style(label, style);
        column->addWidget(label);
        return label;
    };
    wrapped("Warning: Built-in aperture effects have no scaling or position capabilities.", "Caption.TLabel");
    column->addSpacing(8);
    wrapped(
        "These are full aperture effects. Ensure the laser projector is aimed properly and away from specular "
        "surfaces or people.",
        "Reading.TLabel");

    auto* lock_row = new QFrame(body);
    set_style(lock_row, "ControlRow.TFrame");
    auto* lock_layout = new QHBoxLayout(lock_row);
    lock_layout->setContentsMargins(0, 0, 0, 0);
    fx_unlock_label = new QLabel(lock_row);
    lock_layout->addWidget(fx_unlock_label);
    lock_layout->addStretch(1);
    fx_unlock_button = new QPushButton("Unlock Aperture FX", lock_row);
    connect(fx_unlock_button, &QPushButton::clicked, this, [this] { unlock_aperture_fx(); });
    lock_layout->addWidget(fx_unlock_button);
    column->addWidget(lock_row);

    fx_effect_slider =
        new BoundedRangeSlider(body, "Built-In Effect", app, model, "effect", range_presets("effect"), "Built-In FX");
    column->addWidget(fx_effect_slider);
    fx_speed_slider = new BoundedRangeSlider(body, "FX Speed", app, model, "effect_speed", EFFECT_SPEED_RANGE_PRESETS,
                                             "Manual Speed");
    column->addWidget(fx_speed_slider);

    auto* actions = new QHBoxLayout();
    auto* random = new QPushButton("Random Aperture FX", body);
    connect(random, &QPushButton::clicked, this, [this] { randomize_aperture_fx(); });
    actions->addWidget(random);
    auto* peak = new QCheckBox("Peak -> FX Speed", body);
    bind_check(peak, app.triggers.effect_peak_to_speed);
    actions->addWidget(peak);
    actions->addStretch(1);
    column->addLayout(actions);
    column->addStretch(1);
    return body;
}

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
    for (QWidget* child : rows_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    fx_raw_sliders.clear();
    fx_raw_hint_labels.clear();
    rows_.clear();
    mode_displays_.clear();
}

void AdvancedDMXTab::add_channel_row(const ChannelEntry& entry, int r) {
    auto* grid = static_cast<QGridLayout*>(rows_frame->layout());
    const std::string key(entry.key);
    auto* row = new QFrame(rows_frame);
    row->setObjectName(CHANNEL_ROW);
    set_style(row, "NormalRow.TFrame");
    grid->addWidget(row, 2 * r, 0);
    rows_.push_back({key, row});

    auto* cells = new QGridLayout(row);
    cells->setContentsMargins(4, 2, 4, 2);
    cells->addWidget(fixed_label(row, QString("CH%1").arg(entry.offset + 1, 2, 10, QChar('0')), 5), 0, 0);
    cells->addWidget(fixed_label(row, qt_text(entry.label), 19), 0, 1);
    auto* slider = new MiniSlider(
        row, "", model.get(key), [this, key](int value) { model.set(key, value); }, false, nullptr,
        "fixture:" + std::to_string(model.index) + ":" + key, model.name + " " + std::string(entry.label), &app);
    cells->addWidget(slider, 0, 2);
    hide_empty_name(slider);
    cells->setColumnStretch(2, 1);
    auto* mode = fixed_label(row, "", 42, "Caption.TLabel");
    mode->setContentsMargins(8, 0, 8, 0);
    cells->addWidget(mode, 0, 3);
    cells->addWidget(fixed_label(row, qt_text(entry.category), 14, "Note.TLabel"), 0, 4);
    // Every row keeps the hint column, so the sliders line up down the page.
    auto* hint = fixed_label(row, "", 38, "Caption.TLabel");
    cells->addWidget(hint, 0, 5);
    if (key == "effect" || key == "effect_speed") {
        fx_raw_sliders.push_back(slider);
        fx_raw_hint_labels.push_back(hint);
    }
    slider->display(true)->bind(model, key);
    auto mode_display = std::make_shared<WidgetDisplay<QLabel>>(
        mode, nullptr, [](QLabel& label, const std::string& text) { label.setText(qt_text(text)); });
    mode_displays_.push_back(mode_display);
    mode_display->bind(model, key);

    auto* divider = new QFrame(rows_frame);
    set_style(divider, "AdvancedDivider.TFrame");
    divider->setFixedHeight(2);
    grid->addWidget(divider, 2 * r + 1, 0);
}

void AdvancedDMXTab::update_highlights() {
    for (const Row& row : rows_) {
        if (row.frame) set_style(row.frame, app.profile.row_style(model, row.key));
    }
}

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
    for (BoundedRangeSlider* slider : {fx_effect_slider, fx_speed_slider}) {
        if (!slider) continue;
        slider->scale()->setEnabled(unlocked);
        slider->combo()->setEnabled(unlocked);
    }
    if (fx_unlock_button) fx_unlock_button->setEnabled(!unlocked);
    if (fx_unlock_label) {
        fx_unlock_label->setText(unlocked ? "Aperture FX unlocked for this app session."
                                          : "Aperture FX are locked for this app session.");
    }
}

void AdvancedDMXTab::refresh_scale_speed_gate() {
    const bool on = app.profile.scale_speed_zone_enabled.get();
    scale_speed_button->setText(on ? "Disable X/Y Scale Speed Zone" : "Enable X/Y Scale Speed Zone");
    scale_speed_label->setText(on ? "X/Y Scale speed zone enabled from Advanced DMX."
                                  : "X/Y Scale speed zone is blocked (safe mode).");
    set_style(scale_speed_label, on ? "Released.TLabel" : "Caption.TLabel");
}

void AdvancedDMXTab::unlock_aperture_fx() {
    if (app.profile.aperture_fx_unlocked.get()) return;
    app.profile.aperture_fx_unlocked.set(true);
    app.status.set("Aperture FX unlocked for this app session.");
}

void AdvancedDMXTab::randomize_aperture_fx() {
    if (!app.profile.aperture_fx_unlocked.get()) {
        app.status.set("Unlock Aperture FX first to randomize this page.");
        return;
    }
    model.set("effect", app.looks.random_int(2, 255), false);
    model.set("effect_speed", app.looks.random_int(2, 255), false);
    if (app.output.live_var.get() && app.output.running) app.output.send_once(true);
    app.profile.schedule_preview_refresh();
    app.status.set(model.name + " aperture FX randomized.");
}

void AdvancedDMXTab::toggle_scale_speed_zone() {
    Observable<bool>& zone = app.profile.scale_speed_zone_enabled;
    zone.set(!zone.get());
    app.status.set(zone.get() ? "X/Y Scale speed zone enabled from Advanced DMX."
                              : "X/Y Scale speed zone disabled (safe mode).");
}

}  // namespace orvane
