/*
 * Keeps a range selector, a slider and two labels in step with the "color" value of the current
 * fixture. A chosen range, a slider move, a key or a wheel step ends in a handler that works out a
 * value within the selected range, stores it in the fixture and calls set_from_value to redraw.
 * The redraw can itself switch the selector when the value lies outside the selected range.
 * ignore_ is raised while code moves the slider, so that such moves are not stored as operator
 * input.
 */
#include "ui/top_color_mode_control.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "core/app.h"
#include "core/channel_tables.h"
#include "core/value_functions.h"
#include "ui/channel_scale.h"
#include "ui/char_label.h"
#include "ui/learnable.h"
#include "ui/styles.h"

namespace orvane {
namespace {

QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

}  // namespace

TopColorModeControl::TopColorModeControl(QWidget* master, App& app) : QFrame(master), app_(app) {
    set_style(this, "ControlRow.TFrame");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);

    auto* mode = new QLabel("Mode", this);
    mode->setFixedWidth(char_width(mode, 6));
    grid->addWidget(mode, 0, 0);

    combo_ = new QComboBox(this);
    for (const NamedRange& range : COLOR_RANGE_PRESETS) combo_->addItem(text_of(range.name));
    combo_->setMinimumContentsLength(18);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumWidth(char_width(combo_, 6));  // gives way in a narrow window
    combo_->setCurrentText("White");
    grid->addWidget(combo_, 0, 1);
    grid->setColumnStretch(1, 1);

    scale_ = new ChannelScale(Qt::Horizontal, this);
    scale_->setRange(0, 4);
    scale_->set_length(235);
    scale_->setStyleSheet("QSlider::handle:horizontal { width: 20px; }");
    grid->addWidget(scale_, 0, 2);
    grid->setColumnStretch(2, 1);

    value_label_ = new QLabel("2", this);
    value_label_->setStyleSheet("color: #ffd21f;");
    value_label_->setFixedWidth(char_width(value_label_, 5));
    grid->addWidget(value_label_, 0, 3);

    mode_label_ = new CharLabel(30, "Fixed color", this);
    mode_label_->setStyleSheet("color: #a7b7c4;");
    grid->addWidget(mode_label_, 1, 1, 1, 3);

    // activated fires for the user's choice and not for setCurrentIndex, so set_from_value can
    // switch the range without a jump to its centre.
    connect(combo_, &QComboBox::activated, this, [this](int) { apply_range_center(); });
    connect(scale_, &QSlider::valueChanged, this, &TopColorModeControl::_changed);
    scale_->on_key_step = [this](int delta) { _key_step(delta); };
    scale_->shift_on_up_down = false;
    scale_->on_wheel_step = [this](int step) { _key_step(step); };
    // The target is built each time it is asked for, so it names the fixture that is current at
    // that moment: index 3 gives "fixture:3:color".
    make_learnable_control(
        scale_, app_, [this] { return "fixture:" + std::to_string(app_.profile.current_fixture_index()) + ":color"; },
        [] { return std::string("Current Fixture Color"); });

    // Only the display is set: ignore_ keeps _changed from storing this 2 in the fixture.
    set_from_value(2);
}

// Finds the limits by the selected text; a text that matches no preset gives the full 0 to 255.
std::pair<int, int> TopColorModeControl::bounds() const {
    const QString selected = combo_->currentText();
    for (const NamedRange& range : COLOR_RANGE_PRESETS) {
        if (text_of(range.name) == selected) return {range.low, range.high};
    }
    return {0, 255};
}

void TopColorModeControl::set_current_color(int value) {
    app_.profile.current_fixture().set("color", value);
}

void TopColorModeControl::apply_range_center() {
    const auto [low, high] = bounds();
    // Integer division rounds down: a range of 10 to 15 gives 12.
    const int value = (low + high) / 2;
    {
        const bool saved = ignore_;
        // setRange pulls the slider to the nearest new limit and emits valueChanged. Without the
        // guard, going from 2 to a range of 10 to 15 would store 10 before the centre is stored.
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
    // Steps from the fixture's stored value, not from the slider's position, and stops at the ends
    // of the selected range.
    const int v = clamp(app_.profile.current_fixture().get("color") + delta, low, high);
    set_current_color(v);
    set_from_value(v);
}

void TopColorModeControl::set_from_value(int value) {
    const bool saved = ignore_;
    ignore_ = true;
    try {
        const int v = clamp(value);
        auto [low, high] = bounds();
        // A value inside the selected range keeps that selection, even if another preset also
        // holds it. Otherwise the first preset that holds the value is taken; if none does, the
        // old limits stay, the slider rests at the nearer one and the labels still show the value.
        if (v < low || v > high) {
            for (int i = 0; i < static_cast<int>(std::size(COLOR_RANGE_PRESETS)); ++i) {
                const NamedRange& range = COLOR_RANGE_PRESETS[i];
                if (v >= range.low && v <= range.high) {
                    combo_->setCurrentIndex(i);
                    low = range.low;
                    high = range.high;
                    break;
                }
            }
        }
        scale_->setRange(low, high);
        if (scale_->value() != v) scale_->setValue(v);
        value_label_->setText(QString::number(v));
        mode_label_->setText(QString::fromStdString(mode_for_value(COLOR_RANGES, v)));
    } catch (...) {
    }
    // Reached after an exception too. Putting back the saved state, not plain false, keeps the
    // guard of an outer caller in force.
    ignore_ = saved;
}

QString TopColorModeControl::value_text() const {
    return value_label_->text();
}
QString TopColorModeControl::mode_text() const {
    return mode_label_->text();
}

}  // namespace orvane
