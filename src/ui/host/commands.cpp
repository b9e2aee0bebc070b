/*
 * Joins controls to commands through two maps: one handler per command, and as many controls per
 * command as are attached. Handlers and controls may come in either order, because both paths end
 * in refresh, which enables a command's controls exactly when it has a non-empty handler. A click
 * looks the handler up when it happens, so a handler set later also serves the controls attached
 * before it.
 */
#include "ui/host/commands.h"

#include <QAction>
#include <QPushButton>
#include <exception>

#include "console/app.h"
#include "ui/widgets/learnable.h"

namespace orvane {

std::string_view command_name(Command command) {
    for (const CommandName& entry : COMMAND_NAMES)
        if (entry.command == command) return entry.name;
    return "unknown";
}

CommandRegistry::CommandRegistry(QObject* parent, App& app) : QObject(parent), app_(app) {}

// Replaces an earlier handler of the command. An empty function counts as no handler and disables
// the controls again.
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
    // The registry is the connection's context object, so the connection ends with the registry
    // and the captured this cannot dangle.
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
    for (const CommandName& entry : COMMAND_NAMES)
        if (!has(entry.command)) out.push_back(entry.command);
    return out;
}

void CommandRegistry::refresh(Command command) {
    const bool ready = has(command);
    auto [first, last] = controls_.equal_range(command);
    for (auto it = first; it != last; ++it) {
        // A control that was destroyed leaves a null QPointer in the map; both casts then give
        // null and the entry is passed over.
        if (auto* widget = qobject_cast<QWidget*>(it->second.data())) widget->setEnabled(ready);
        if (auto* action = qobject_cast<QAction*>(it->second.data())) action->setEnabled(ready);
    }
}

}  // namespace orvane
