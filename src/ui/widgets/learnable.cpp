/*
 * Lets clicks on a control start MIDI learning for its target and adds the current mapping to its
 * tooltip. Buttons learn through their clicked signal, so that learning can replace the command;
 * other controls, and right clicks, go through the LearnClicks event filter. Both keep a reference
 * to the App, which must outlive the controls.
 */
#include "ui/widgets/learnable.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>

#include "console/app.h"
#include "ui/widgets/midi_mapping_tip.h"

namespace orvane {
namespace {

// Watches the clicks of one control; the control itself may be a child of the one
// given (a combo box's field), so the filter sits on every child as well.
class LearnClicks : public QObject {
public:
    LearnClicks(QObject* parent, App& app, std::function<std::string()> target, std::function<std::string()> label,
                bool left, bool right)
        : QObject(parent),
          app_(app),
          target_(std::move(target)),
          label_(std::move(label)),
          left_(left),
          right_(right) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Exceptions must not escape into Qt's event loop, so a failure in the target or label
        // callback or in learning ends up as a status message.
        try {
            if (right_ && mouse->button() == Qt::RightButton) {
                app_.midi.start_midi_learn(target_(), label_());
                // Consumes the press, so the control itself does not react to the right click.
                return true;
            }
            // Falls through to return false, so a slider still moves while learning is being
            // armed.
            if (left_ && mouse->button() == Qt::LeftButton) app_.midi.maybe_learn_control(target_(), label_());
        } catch (const std::exception& e) {
            app_.status.set(std::string("MIDI learn failed: ") + e.what());
        }
        return false;
    }

private:
    App& app_;
    std::function<std::string()> target_;
    std::function<std::string()> label_;
    bool left_;
    bool right_;
};

}  // namespace

void make_learnable_button(QAbstractButton* button, App& app, const std::string& target, const std::string& label,
                           std::function<void()> command, bool right_click) {
    // clicked also covers presses from the keyboard, which a mouse filter would miss. A true
    // result from maybe_learn_control means the click went to learning and the command must not
    // run.
    QObject::connect(button, &QAbstractButton::clicked, button, [&app, target, label, command] {
        try {
            if (app.midi.maybe_learn_control(target, label)) return;
            if (command) command();
        } catch (const std::exception& e) {
            app.status.set(std::string("Command failed: ") + e.what());
        }
    });
    tell_midi_mapping(button, app, [target] { return target; });
    if (right_click) {
        // The left flag is off because the clicked handler above already deals with left clicks;
        // with both, one click would ask to learn twice.
        button->installEventFilter(new LearnClicks(
            button, app, [target] { return target; }, [label] { return label; }, false, true));
    }
}

void make_learnable_control(QWidget* control, App& app, std::function<std::string()> target,
                            std::function<std::string()> label, bool right_click) {
    // Copies target, so this has to come before the std::move below, which would leave nothing to
    // pass on.
    tell_midi_mapping(control, app, target);
    auto* filter = new LearnClicks(control, app, std::move(target), std::move(label), true, right_click);
    control->installEventFilter(filter);
    // Covers the children that exist now; a child created later is not watched. The filter is
    // owned by control, and Qt drops it from the children when it is destroyed.
    for (QWidget* child : control->findChildren<QWidget*>()) child->installEventFilter(filter);
}

}  // namespace orvane
