#pragma once
// A learnable control's tooltip names the controller message mapped to it at the moment
// it shows, so a mapping learned or loaded since the control was built is told as well.
#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace orvane {

class App;

// "CC 21, channel 2" for "control_change:1:21"; keys of other shapes as they are.
QString midi_key_text(std::string_view key);
// The tooltip line for target: the mapped messages, or how to learn one.
QString midi_mapping_line(const App& app, const std::string& target);
// From now on every tooltip of control ends with midi_mapping_line for target().
void tell_midi_mapping(QWidget* control, App& app, std::function<std::string()> target);

}  // namespace orvane
