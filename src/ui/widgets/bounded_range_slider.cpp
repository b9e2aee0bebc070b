/*
 * Edits one channel of a fixture model with a range selector, a slider, step keys and typed
 * digits. Input is written to the model, and the display bound at the end of the constructor calls
 * set_value when the model signals that channel, which redraws the slider, the labels and the
 * selected range. The model therefore holds the value and the widgets follow it. ignore_ marks
 * slider moves made by code, which _changed must not write to the model.
 */
#include "ui/widgets/bounded_range_slider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "console/app.h"
#include "core/fixture_model.h"
#include "core/guarded.h"
#include "core/value_functions.h"
#include "ui/qt/text.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/control_row.h"
#include "ui/widgets/held_note.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/widget_display.h"

namespace orvane {

BoundedRangeSlider::BoundedRangeSlider(QWidget* parent, const QString& label, App& app, FixtureModel& model,
                                       const std::string& key, std::span<const NamedRange> ranges,
                                       const QString& initial_name, bool show_lock, Observable<bool>* lock)
    : QFrame(parent), model_(model), key_(key), ranges_(ranges) {
    QGridLayout* grid = control_row_grid(this);
    add_name_label(grid, label, 11);
    combo_ = add_range_combo(grid, ranges_);
    // findText gives -1 for an unknown name, so an empty or unknown name both end at the first
    // range.
    const int initial = initial_name.isEmpty() ? -1 : combo_->findText(initial_name);
    combo_->setCurrentIndex(initial >= 0 ? initial : 0);

    scale_ = new ChannelScale(Qt::Horizontal, this);
    scale_->set_length(160);
    grid->addWidget(scale_, 0, 2);
    grid->setColumnStretch(2, 1);

    value_label_ = add_value_label(grid, QString::number(model_.get(key_)), 4, 3);
    if (show_lock) lock_box_ = add_lock_box(grid, lock, 4);
    mode_label_ = add_mode_label(grid, {}, 36, 5);
    add_held_note(grid, 5);

    connect(combo_, &QComboBox::activated, this, [this](int) { apply_range_center(); });
    connect(scale_, &QSlider::valueChanged, this, &BoundedRangeSlider::_changed);
    scale_->on_key_step = [this](int delta) { _key_step(delta); };
    scale_->shift_on_up_down = false;
    // A typed value may lie in another range: the display then selects that one.
    scale_->on_typed_value = [this](int v) { model_.set(key_, clamp(v)); };
    // Typing 12 shows "12_". An empty text means that typing ended or the last digit was deleted,
    // so the stored value is shown again.
    scale_->on_typing = [this](const QString& typed) {
        value_label_->setText(typed.isEmpty() ? QString::number(model_.get(key_)) : typed + "_");
    };

    // Index and name are copied here: the learn target and the help texts keep the values they had
    // at construction. Index 2 with key "pan" gives "fixture:2:pan".
    const int index = model_.index;
    const std::string learn_label = model_.name + " " + label.toStdString();
    auto target = [index, key] { return "fixture:" + std::to_string(index) + ":" + key; };
    auto learn = [learn_label] { return learn_label; };
    make_learnable_control(scale_, app, target, learn, true);
    const QString name = qt_text(learn_label);
    set_control_help(scale_, {name, "Sets " + label + " within the range chosen beside it",
                              "Left/Right 1, Shift 10, digits and Return", target()});
    set_control_help(combo_, {name + " range", "Chooses the range of " + label});
    if (lock_box_) {
        set_control_help(lock_box_,
                         {"Lock " + name, "Holds " + label + " where it is: looks, cues and random leave it"});
    }
    make_learnable_control(combo_, app, target, learn, false);

    // Must stay last: bind calls set_value at once, and that uses the selector, the slider and
    // both labels.
    display()->bind(model_, key_);  // shows the model's value now
}

std::pair<int, int> BoundedRangeSlider::bounds() const {
    return selected_bounds(combo_, ranges_);
}

void BoundedRangeSlider::apply_range_center() {
    const auto [low, high] = bounds();
    {
        // setRange can move the slider and emit valueChanged. With the slider at 5, a change to
        // the range 20 to 29 moves it to 20, which _changed would write to the model ahead of the
        // centre, 24.
        const bool saved = ignore_;
        ignore_ = true;
        scale_->setRange(low, high);
        ignore_ = saved;
    }
    // Written after the guard is released, because a redraw through set_value leaves ignore_ false
    // whatever it was before.
    model_.set(key_, (low + high) / 2);
}

void BoundedRangeSlider::_changed(int value) {
    if (ignore_) return;
    const auto [low, high] = bounds();
    const int v = clamp(value, low, high);
    value_label_->setText(QString::number(v));
    model_.set(key_, v);
}

void BoundedRangeSlider::_key_step(int delta) {
    const auto [low, high] = bounds();
    // Counts from the model's value and stops at the range's ends: 28 plus 10 in the range 20 to
    // 29 gives 29.
    model_.set(key_, clamp(model_.get(key_) + delta, low, high));
}

void BoundedRangeSlider::set_value(int value) {
    ignore_ = true;
    // A value that cannot be shown leaves the control as it was; the failure is logged.
    ignoring_failures([&] {
        const int v = clamp(value);
        const auto [low, high] = follow_value_range(combo_, ranges_, v);
        // The range has to come before the value, since QSlider limits setValue to its present
        // range: a slider still at 0 to 9 would turn 24 into 9.
        scale_->setRange(low, high);
        if (scale_->value() != v) scale_->setValue(v);
        value_label_->setText(QString::number(v));
        // The words come from the model's stored value, not from v, so callers should pass the
        // stored value, as the display does.
        mode_label_->setText(qt_text(model_.mode_text(key_)));
    });
    ignore_ = false;
}

std::shared_ptr<ChannelDisplay> BoundedRangeSlider::display() {
    // Made on the first call and kept, so later calls share the one display and its binding.
    if (!display_) {
        display_ = std::make_shared<WidgetDisplay<BoundedRangeSlider>>(
            this, [](BoundedRangeSlider& s, int v) { s.set_value(v); });
    }
    return display_;
}

QString BoundedRangeSlider::value_text() const {
    return value_label_->text();
}
QString BoundedRangeSlider::mode_text() const {
    return mode_label_->text();
}

}  // namespace orvane
