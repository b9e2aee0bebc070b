/*
 * Lets the operator set the current fixture's colour by range, slider, keys, wheel or typed
 * number. Each input settles on a value, stores it with set_current_color and then calls
 * set_from_value, which redraws combo, slider and labels without writing to the fixture. ignore_
 * is raised while code moves the slider, so that its valueChanged signal is not taken for the
 * operator's hand.
 */
#include "ui/shell/top_color_mode_control.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "console/app.h"
#include "core/channel_tables.h"
#include "core/guarded.h"
#include "core/value_functions.h"
#include "ui/qt/text.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/control_row.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/styles.h"

namespace orvane {
TopColorModeControl::TopColorModeControl(QWidget* master, App& app) : QFrame(master), app_(app) {
    QGridLayout* grid = control_row_grid(this);
    add_name_label(grid, "Mode", 6);
    combo_ = add_range_combo(grid, COLOR_RANGE_PRESETS);
    combo_->setCurrentText("White");

    scale_ = new ChannelScale(Qt::Horizontal, this);
    scale_->setRange(0, 4);
    scale_->set_length(235);
    set_style(scale_, "ColorMode.Horizontal.TScale");
    grid->addWidget(scale_, 0, 2);
    grid->setColumnStretch(2, 1);

    value_label_ = add_value_label(grid, "2", 5, 3);
    mode_label_ = add_mode_label(grid, "Fixed color", 30, 3);

    // activated comes only from the operator's choice, so a combo changed by code does not
    // recentre the colour. Picking the same range again does.
    connect(combo_, &QComboBox::activated, this, [this](int) { apply_range_center(); });
    connect(scale_, &QSlider::valueChanged, this, &TopColorModeControl::_changed);
    scale_->on_key_step = [this](int delta) { _key_step(delta); };
    scale_->shift_on_up_down = false;
    scale_->on_wheel_step = [this](int step) { _key_step(step); };
    scale_->on_typed_value = [this](int v) {
        // Not limited to the chosen range, unlike a key step, so typing can reach a colour outside
        // it; set_from_value then brings the range along.
        set_current_color(clamp(v));
        set_from_value(v);
    };
    scale_->on_typing = [this](const QString& typed) {
        // While 12 is being typed the label reads "12_"; with nothing typed it returns to the
        // slider's value.
        value_label_->setText(typed.isEmpty() ? QString::number(scale_->value()) : typed + "_");
    };
    set_control_help(combo_,
                     {"Colour range", "Which colour range the colour slider picks from (Alt+Down opens the list)"});
    set_control_help(
        scale_, {"Current fixture colour", "The colour the current fixture sends, within the range chosen beside it",
                 "Left/Right, Page Up/Down, or type a value"});
    // The key is built on each call, so it follows the current fixture: index 2 gives
    // "fixture:2:color".
    make_learnable_control(
        scale_, app_, [this] { return "fixture:" + std::to_string(app_.profile.current_fixture_index()) + ":color"; },
        [] { return std::string("Current Fixture Color"); });

    // Sets the starting display only; the fixture's stored colour is untouched.
    set_from_value(2);
}

std::pair<int, int> TopColorModeControl::bounds() const {
    return selected_bounds(combo_, COLOR_RANGE_PRESETS);
}

void TopColorModeControl::set_current_color(int value) {
    app_.profile.current_fixture().set("color", value);
}

void TopColorModeControl::apply_range_center() {
    const auto [low, high] = bounds();
    // Integer division rounds the centre down: 10 to 21 gives 15.
    const int value = (low + high) / 2;
    {
        const bool saved = ignore_;
        // Narrowing the range can push the slider to its edge: at 2, a new range of 10 to 21 moves
        // it to 10. Unguarded, _changed would store that 10 before the centre is set.
        ignore_ = true;
        scale_->setRange(low, high);
        ignore_ = saved;
    }
    set_current_color(value);
    set_from_value(value);
}

void TopColorModeControl::_changed(int value) {
    if (ignore_) return;
    const auto [low, high] = bounds();
    const int v = clamp(value, low, high);
    set_current_color(v);
    set_from_value(v);
}

void TopColorModeControl::_key_step(int delta) {
    const auto [low, high] = bounds();
    // Steps from the fixture's stored colour, not the slider's position, and stops at the range's
    // ends: 21 plus 1 in 10 to 21 stays 21.
    const int v = clamp(app_.profile.current_fixture().get("color") + delta, low, high);
    set_current_color(v);
    set_from_value(v);
}

void TopColorModeControl::set_from_value(int value) {
    // The old state is put back at the end rather than cleared, so a call made while the guard is
    // already up does not lower it.
    const bool saved = ignore_;
    ignore_ = true;
    // A value that cannot be shown leaves the control as it was; the failure is logged.
    ignoring_failures([&] {
        const int v = clamp(value);
        const auto [low, high] = follow_value_range(combo_, COLOR_RANGE_PRESETS, v);
        // The range goes first because a slider cuts setValue to its limits: 15 would stop at 4
        // under a range of 0 to 4.
        scale_->setRange(low, high);
        if (scale_->value() != v) scale_->setValue(v);
        value_label_->setText(QString::number(v));
        mode_label_->setText(qt_text(mode_for_value(COLOR_RANGES, v)));
    });
    ignore_ = saved;
}

QString TopColorModeControl::value_text() const {
    return value_label_->text();
}
QString TopColorModeControl::mode_text() const {
    return mode_label_->text();
}

}  // namespace orvane
