#include "ui/host/commands.h"

#include <QAction>
#include <QPushButton>
#include <exception>

#include "console/app.h"
#include "ui/widgets/learnable.h"

namespace orvane {

std::string_view command_name(Command command) {
    switch (command) {
        case Command::open_settings:
            return "open_settings";
        case Command::open_midi_config:
            return "open_midi_config";
        case Command::open_fixture_config:
            return "open_fixture_config";
        case Command::new_main_config:
            return "new_main_config";
        case Command::save_main_config:
            return "save_main_config";
        case Command::save_main_config_as:
            return "save_main_config_as";
        case Command::save_main_config_default:
            return "save_main_config_default";
        case Command::open_load_main_config:
            return "open_load_main_config";
        case Command::open_about:
            return "open_about";
        case Command::open_cue_player:
            return "open_cue_player";
        case Command::open_midi_debug:
            return "open_midi_debug";
        case Command::test_card:
            return "test_card";
        case Command::static_all:
            return "static_all";
        case Command::cross_color:
            return "cross_color";
        case Command::blue_test:
            return "blue_test";
        case Command::slow_orbit:
            return "slow_orbit";
        case Command::add_current_to_cues:
            return "add_current_to_cues";
        case Command::playlist_start:
            return "playlist_start";
        case Command::playlist_stop:
            return "playlist_stop";
        case Command::new_playlist:
            return "new_playlist";
        case Command::toggle_arm:
            return "toggle_arm";
        case Command::panic:
            return "panic";
        case Command::exit:
            return "exit";
    }
    return "unknown";
}

CommandRegistry::CommandRegistry(QObject* parent, App& app) : QObject(parent), app_(app) {}

void CommandRegistry::set(Command command, std::function<void()> handler) {
    handlers_[command] = std::move(handler);
    refresh(command);
}

bool CommandRegistry::has(Command command) const {
    auto it = handlers_.find(command);
    return it != handlers_.end() && it->second;
}

void CommandRegistry::run(Command command) {
    auto it = handlers_.find(command);
    if (it == handlers_.end() || !it->second) return;
    try {
        it->second();
    } catch (const std::exception& e) {
        app_.status.set(std::string("Command failed: ") + e.what());
    }
}

void CommandRegistry::attach(QAction* action, Command command) {
    connect(action, &QAction::triggered, this, [this, command] { run(command); });
    controls_.emplace(command, action);
    refresh(command);
}

void CommandRegistry::attach(QPushButton* button, Command command) {
    connect(button, &QPushButton::clicked, this, [this, command] { run(command); });
    controls_.emplace(command, button);
    refresh(command);
}

void CommandRegistry::attach_learnable(QPushButton* button, Command command, const std::string& target,
                                       const std::string& label) {
    make_learnable_button(button, app_, target, label, [this, command] { run(command); });
    controls_.emplace(command, button);
    refresh(command);
}

std::vector<Command> CommandRegistry::missing() const {
    std::vector<Command> out;
    for (Command command : ALL_COMMANDS)
        if (!has(command)) out.push_back(command);
    return out;
}

void CommandRegistry::refresh(Command command) {
    const bool ready = has(command);
    auto [first, last] = controls_.equal_range(command);
    for (auto it = first; it != last; ++it) {
        if (auto* widget = qobject_cast<QWidget*>(it->second.data())) widget->setEnabled(ready);
        if (auto* action = qobject_cast<QAction*>(it->second.data())) action->setEnabled(ready);
    }
}

}  // namespace orvane
