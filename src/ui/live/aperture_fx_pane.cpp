/*
 * Builds the pane for the projector's built-in effects and keeps its sliders behind a flag held in
 * the app's profile state. Unlocking only sets that flag and the status text; refresh_lock reads
 * the flag back into the widgets. The constructor does not call refresh_lock, so the lock label
 * stays empty and the sliders keep their initial state until it is called from outside the pane.
 * Randomizing tests the flag for itself instead of relying on the widgets.
 */
#include "ui/live/aperture_fx_pane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "console/app.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/styles.h"

namespace orvane {

ApertureFxPane::ApertureFxPane(QWidget* parent, App& app, FixtureModel& model)
    : QFrame(parent), app_(app), model_(model) {
    set_style(this, "PopoutBody.TFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    const auto wrapped = [&](const QString& text, std::string_view style) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setMaximumWidth(920);
        set_style(label, style);
        column->addWidget(label);
    };
    wrapped("Warning: Built-in aperture effects have no scaling or position capabilities.", "Caption.TLabel");
    column->addSpacing(8);
    wrapped(
        "These are full aperture effects. Ensure the laser projector is aimed properly and away from specular "
        "surfaces or people.",
        "Reading.TLabel");
    column->addWidget(build_lock_row());

    effect_slider =
        new BoundedRangeSlider(this, "Built-In Effect", app_, model_, "effect", range_presets("effect"), "Built-In FX");
    column->addWidget(effect_slider);
    speed_slider = new BoundedRangeSlider(this, "FX Speed", app_, model_, "effect_speed", EFFECT_SPEED_RANGE_PRESETS,
                                          "Manual Speed");
    column->addWidget(speed_slider);

    auto* actions = new QHBoxLayout();
    auto* random = new QPushButton("Random Aperture FX", this);
    connect(random, &QPushButton::clicked, this, [this] { randomize(); });
    actions->addWidget(random);
    auto* peak = new QCheckBox("Peak -> FX Speed", this);
    // This box and the Random button are not touched by refresh_lock, so both can still be clicked
    // while the pane is locked.
    bind_check(peak, app_.triggers.effect_peak_to_speed);
    actions->addWidget(peak);
    actions->addStretch(1);
    column->addLayout(actions);
    column->addStretch(1);
}

QWidget* ApertureFxPane::build_lock_row() {
    auto* lock_row = new QFrame(this);
    set_style(lock_row, "ControlRow.TFrame");
    auto* lock_layout = new QHBoxLayout(lock_row);
    lock_layout->setContentsMargins(0, 0, 0, 0);
    unlock_label = new QLabel(lock_row);
    lock_layout->addWidget(unlock_label);
    lock_layout->addStretch(1);
    unlock_button = new QPushButton("Unlock Aperture FX", lock_row);
    connect(unlock_button, &QPushButton::clicked, this, [this] { unlock(); });
    lock_layout->addWidget(unlock_button);
    return lock_row;
}

void ApertureFxPane::refresh_lock() {
    const bool unlocked = app_.profile.aperture_fx_unlocked.get();
    // Each slider is a scale with a preset combo, and both have to be switched, or a locked
    // channel could still be changed through the one left enabled.
    for (BoundedRangeSlider* slider : {effect_slider, speed_slider}) {
        slider->scale()->setEnabled(unlocked);
        slider->combo()->setEnabled(unlocked);
    }
    // The button runs opposite to the sliders: once unlocked it is disabled, and nothing in this
    // pane sets the flag back.
    unlock_button->setEnabled(!unlocked);
    unlock_label->setText(unlocked ? "Aperture FX unlocked for this app session."
                                   : "Aperture FX are locked for this app session.");
}

void ApertureFxPane::unlock() {
    // A repeated call stops here, so it does not overwrite a newer status message.
    if (app_.profile.aperture_fx_unlocked.get()) return;
    app_.profile.aperture_fx_unlocked.set(true);
    app_.status.set("Aperture FX unlocked for this app session.");
}

void ApertureFxPane::randomize() {
    // The Random button stays enabled under the lock, so the refusal has to happen here, before
    // any channel is written.
    if (!app_.profile.aperture_fx_unlocked.get()) {
        app_.status.set("Unlock Aperture FX first to randomize this page.");
        return;
    }
    // The lower bound of 2 means 0 and 1 are never drawn. Both channels are set before the single
    // send_live, so that send already finds the new pair.
    model_.set("effect", app_.looks.random_int(2, 255), false);
    model_.set("effect_speed", app_.looks.random_int(2, 255), false);
    app_.output.send_live();
    app_.profile.schedule_preview_refresh();
    app_.status.set(model_.name + " aperture FX randomized.");
}

}  // namespace orvane
