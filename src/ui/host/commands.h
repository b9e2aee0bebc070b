#pragma once
// Every command a menu entry, toolbar button, page button or key runs, named once. A
// control is wired to a Command, never to a text, so a misspelt command does not build,
// and missing() tells a test which commands nobody gave a handler.
#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QPushButton;

namespace orvane {

class App;

enum class Command {
    open_settings,
    open_midi_config,
    open_fixture_config,
    new_main_config,
    save_main_config,
    save_main_config_as,
    save_main_config_default,
    open_load_main_config,
    open_about,
    open_cue_player,
    open_midi_debug,
    test_card,
    static_all,
    cross_color,
    blue_test,
    slow_orbit,
    add_current_to_cues,
    playlist_start,
    playlist_stop,
    new_playlist,
    toggle_arm,
    panic,
    exit,
};

// Every command once, with its name for messages and diagnostics.
struct CommandName {
    Command command;
    std::string_view name;
};
inline constexpr CommandName COMMAND_NAMES[] = {
    {Command::open_settings, "open_settings"},
    {Command::open_midi_config, "open_midi_config"},
    {Command::open_fixture_config, "open_fixture_config"},
    {Command::new_main_config, "new_main_config"},
    {Command::save_main_config, "save_main_config"},
    {Command::save_main_config_as, "save_main_config_as"},
    {Command::save_main_config_default, "save_main_config_default"},
    {Command::open_load_main_config, "open_load_main_config"},
    {Command::open_about, "open_about"},
    {Command::open_cue_player, "open_cue_player"},
    {Command::open_midi_debug, "open_midi_debug"},
    {Command::test_card, "test_card"},
    {Command::static_all, "static_all"},
    {Command::cross_color, "cross_color"},
    {Command::blue_test, "blue_test"},
    {Command::slow_orbit, "slow_orbit"},
    {Command::add_current_to_cues, "add_current_to_cues"},
    {Command::playlist_start, "playlist_start"},
    {Command::playlist_stop, "playlist_stop"},
    {Command::new_playlist, "new_playlist"},
    {Command::toggle_arm, "toggle_arm"},
    {Command::panic, "panic"},
    {Command::exit, "exit"},
};
static_assert(std::size(COMMAND_NAMES) == static_cast<std::size_t>(Command::exit) + 1, "a command without a name");

// The command's name, for messages and diagnostics.
std::string_view command_name(Command command);

class CommandRegistry : public QObject {
    Q_OBJECT
public:
    CommandRegistry(QObject* parent, App& app);

    void set(Command command, std::function<void()> handler);
    bool has(Command command) const;
    // A failure is told on the status line; no exception leaves a click.
    void run(Command command);
    // The control runs the command and is disabled until the command has a handler.
    void attach(QAction* action, Command command);
    void attach(QPushButton* button, Command command);
    // The same for a learnable button: in learn mode a click arms learning for target.
    void attach_learnable(QPushButton* button, Command command, const std::string& target, const std::string& label);
    // Commands without a handler; empty once every area has installed its own.
    std::vector<Command> missing() const;

private:
    void refresh(Command command);

    App& app_;
    std::map<Command, std::function<void()>> handlers_;
    std::multimap<Command, QPointer<QObject>> controls_;
};

}  // namespace orvane
