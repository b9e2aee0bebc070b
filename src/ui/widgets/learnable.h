#pragma once
// On-screen controls that MIDI learning can bind to a target string.
#include <functional>
#include <string>

class QAbstractButton;
class QWidget;

namespace orvane {

class App;

// The command of a learnable button: while learn mode is on a click arms learning for
// target and label instead of running command. With right_click, a right click arms
// learning at any time.
void make_learnable_button(QAbstractButton* button, App& app, const std::string& target, const std::string& label,
                           std::function<void()> command, bool right_click = false);

// A slider, fader or selector: a left click arms learning while learn mode is on and
// still acts on the control; a right click arms learning at any time. target is asked
// at the moment of the click.
void make_learnable_control(QWidget* control, App& app, std::function<std::string()> target,
                            std::function<std::string()> label, bool right_click = true);

}  // namespace orvane
