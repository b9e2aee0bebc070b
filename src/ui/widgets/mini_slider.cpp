/*
 * Keeps two paths through one channel row apart. User input (drag, keys, typed digits) ends in
 * command, by way of _changed or show_and_send. Values from the model come in through set_value
 * and must not reach command, or a refresh would go out again as a new setting. Both paths share
 * ignore_, which mutes _changed while the code itself moves the slider.
 */
#include "ui/widgets/mini_slider.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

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

MiniSlider::MiniSlider(QWidget* parent, const QString& label, int initial, std::function<void(int)> cmd, bool show_lock,
                       Observable<bool>* lock, const std::string& midi_target, const std::string& midi_label, App* app)
    : QFrame(parent), command(std::move(cmd)) {
    QGridLayout* grid = control_row_grid(this);
    add_name_label(grid, label, 11);

    scale_ = new ChannelScale(Qt::Horizontal, this);
    scale_->set_length(130);
    // Set before valueChanged is connected below, so building the row does not run command.
    scale_->setValue(clamp(initial));
    grid->addWidget(scale_, 0, 1);
    grid->setColumnStretch(1, 1);

    value_label_ = add_value_label(grid, QString::number(clamp(initial)), 4, 2);
    if (show_lock) lock_box_ = add_lock_box(grid, lock, 3);
    if (lock_box_) {
        set_control_help(lock_box_, {"Lock " + (midi_label.empty() ? label : qt_text(midi_label)),
                                     "Holds " + label + " where it is: the slider, looks, cues and random leave it"});
    }
    mode_label_ = add_mode_label(grid, {}, 34, 4);
    add_held_note(grid, 4);

    connect(scale_, &QSlider::valueChanged, this, &MiniSlider::_changed);
    scale_->on_key_step = [this](int delta) { _key_step(delta); };
    scale_->on_home_end = [this](int v) { show_and_send(v); };
    scale_->on_typed_value = [this](int v) { show_and_send(v); };
    // Digits in progress show with a trailing mark, "12_" for 12; empty text brings back the
    // slider's own value. This callback sends nothing.
    scale_->on_typing = [this](const QString& typed) {
        value_label_->setText(typed.isEmpty() ? QString::number(scale_->value()) : typed + "_");
    };

    // Named as MIDI learning names it ("Fixture 1 Size"): the label alone repeats per fixture.
    set_control_help(scale_, {midi_label.empty() ? label : qt_text(midi_label), "Sets " + label,
                              "Left/Right 1, Page Up/Down 10, digits and Return", midi_target});
    // Learning needs both a target and the app. The lambdas hold copies of the strings, since they
    // run after the constructor's reference parameters are gone.
    if (!midi_target.empty() && app) {
        const std::string learn_label = midi_label.empty() ? label.toStdString() : midi_label;
        make_learnable_control(
            scale_, *app, [midi_target] { return midi_target; }, [learn_label] { return learn_label; });
    }
}

// Runs command exactly once, even when the slider already stands at value, where valueChanged
// would stay silent.
void MiniSlider::show_and_send(int value) {
    const int v = clamp(value);
    {
        // Moving the slider to the value is display only; command runs once below.
        const bool saved = ignore_;
        // The earlier state is put back, not plain false, so a call made while ignore_ is already
        // set does not end the muting early.
        ignore_ = true;
        if (scale_->value() != v) scale_->setValue(v);
        ignore_ = saved;
    }
    value_label_->setText(QString::number(v));
    if (command) command(v);
}

void MiniSlider::_changed(int value) {
    if (ignore_) return;
    const int v = clamp(value);
    value_label_->setText(QString::number(v));
    if (command) command(v);
}

// The sum may pass the end of the range; show_and_send clamps it.
void MiniSlider::_key_step(int delta) {
    show_and_send(scale_->value() + delta);
}

void MiniSlider::set_value(int value) {
    ignore_ = true;
    // A value that cannot be shown leaves the control as it was; the failure is logged.
    ignoring_failures([&] {
        const int v = clamp(value);
        if (scale_->value() != v) scale_->setValue(v);
        // Written here because _changed returns early while ignore_ is set.
        value_label_->setText(QString::number(v));
    });
    // Reached after a failure too, since ignoring_failures does not let it out; otherwise the
    // slider would stay mute.
    ignore_ = false;
}

int MiniSlider::value() const {
    return scale_->value();
}
QString MiniSlider::value_text() const {
    return value_label_->text();
}
QString MiniSlider::mode_text() const {
    return mode_label_->text();
}
void MiniSlider::set_mode_text(const QString& text) {
    mode_label_->setText(text);
}
void MiniSlider::wrap_mode_text() {
    mode_label_->setWordWrap(true);
}

// The first call decides whether mode text is passed on; later calls return the same object
// whatever they ask for.
std::shared_ptr<ChannelDisplay> MiniSlider::display(bool with_mode_text) {
    if (display_) return display_;
    std::function<void(MiniSlider&, const std::string&)> text;
    if (with_mode_text) text = [](MiniSlider& s, const std::string& t) { s.set_mode_text(qt_text(t)); };
    display_ = std::make_shared<WidgetDisplay<MiniSlider>>(
        this, [](MiniSlider& s, int v) { s.set_value(v); }, std::move(text));
    return display_;
}

}  // namespace orvane
