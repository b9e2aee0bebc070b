/*
 * Combines a caption, a slider, its value and a line of mode text into one control row. The
 * operator's changes run command, by dragging through _changed() and by keys through
 * show_and_send(). Values from the program come in through set_value() and do not run it. Both
 * ways move the same slider, so ignore_ tells _changed() when a move is display only.
 */
#include "ui/mini_slider.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "core/value_functions.h"
#include "ui/bindings.h"
#include "ui/channel_scale.h"
#include "ui/char_label.h"
#include "ui/learnable.h"
#include "ui/styles.h"
#include "ui/widget_display.h"

namespace orvane {

MiniSlider::MiniSlider(QWidget* parent, const QString& label, int initial, std::function<void(int)> cmd, bool show_lock,
                       Observable<bool>* lock, const std::string& midi_target, const std::string& midi_label, App* app)
    : QFrame(parent), command(std::move(cmd)) {
    set_style(this, "ControlRow.TFrame");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);

    auto* name = new QLabel(label, this);
    name->setFixedWidth(char_width(name, 11));
    grid->addWidget(name, 0, 0);

    scale_ = new ChannelScale(Qt::Horizontal, this);
    scale_->set_length(130);
    scale_->setValue(clamp(initial));
    grid->addWidget(scale_, 0, 1);
    grid->setColumnStretch(1, 1);

    value_label_ = new QLabel(QString::number(clamp(initial)), this);
    value_label_->setStyleSheet(QString("color: #ffd21f;"));
    value_label_->setFixedWidth(char_width(value_label_, 4));
    grid->addWidget(value_label_, 0, 2);

    // The box needs both the flag and an observable to bind to; without either, lock_box_ is not
    // created here.
    if (show_lock && lock) {
        lock_box_ = new QCheckBox(this);
        bind_check(lock_box_, *lock);
        grid->addWidget(lock_box_, 0, 3);
    }

    mode_label_ = new CharLabel(34, {}, this);
    mode_label_->setStyleSheet(QString("color: #a7b7c4;"));
    grid->addWidget(mode_label_, 1, 1, 1, 4);

    // Connected after the initial value is set, so building the row does not run command.
    connect(scale_, &QSlider::valueChanged, this, &MiniSlider::_changed);
    scale_->on_key_step = [this](int delta) { _key_step(delta); };
    scale_->on_home_end = [this](int v) { show_and_send(v); };

    if (!midi_target.empty() && app) {
        // The caption stands in when no separate MIDI label is given.
        const std::string learn_label = midi_label.empty() ? label.toStdString() : midi_label;
        make_learnable_control(
            scale_, *app, [midi_target] { return midi_target; }, [learn_label] { return learn_label; });
    }
}

// Shows the clamped value and runs command once, even when the slider is there already: pressing
// Home twice sends the value twice. valueChanged alone would stay silent the second time.
void MiniSlider::show_and_send(int value) {
    const int v = clamp(value);
    {
        // Moving the slider to the value is display only; command runs once below.
        const bool saved = ignore_;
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

void MiniSlider::_key_step(int delta) {
    // From 100, a delta of -5 shows and sends 95. A step beyond the range is clamped there and
    // still sent.
    show_and_send(scale_->value() + delta);
}

void MiniSlider::set_value(int value) {
    ignore_ = true;
    try {
        const int v = clamp(value);
        if (scale_->value() != v) scale_->setValue(v);
        // Set here because _changed(), which otherwise updates the label, returns early while
        // ignore_ is set.
        value_label_->setText(QString::number(v));
    } catch (...) {
    }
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

std::shared_ptr<ChannelDisplay> MiniSlider::display(bool with_mode_text) {
    // One display is made and then shared, so the first call settles whether it carries mode text;
    // with_mode_text has no effect on later calls.
    if (display_) return display_;
    std::function<void(MiniSlider&, const std::string&)> text;
    if (with_mode_text) text = [](MiniSlider& s, const std::string& t) { s.set_mode_text(QString::fromStdString(t)); };
    display_ = std::make_shared<WidgetDisplay<MiniSlider>>(
        this, [](MiniSlider& s, int v) { s.set_value(v); }, std::move(text));
    return display_;
}

}  // namespace orvane
