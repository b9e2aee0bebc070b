/*
 * Opens the MIDI Config pop-out and gives the two MIDI commands their actions, each run through
 * guarded under its own title. The window arrives empty from open_popout, and the callback fills
 * it with a scrollable MidiConfigPanel.
 */
#include "ui/midi/midi_config_window.h"

#include <QVBoxLayout>

#include "console/app.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/midi/midi_config_panel.h"
#include "ui/midi/midi_debug_window.h"
#include "ui/widgets/fit_scroll.h"

namespace orvane {
namespace {

constexpr const char* KEY = "midi_config";

}  // namespace

void open_midi_window(Host& host) {
    host.popouts.open_popout(KEY, "Orvane Studio MIDI Config", "1280x820", true, [&host](QWidget* window) {
        scroll_to_fit(window, new MidiConfigPanel(host, window));
        window->setMinimumSize(640, 400);
    });
}

void install_midi_window_commands(Host& host) {
    // The stored commands capture host by reference, so the Host must outlive them.
    host.commands.set(Command::open_midi_config,
                      [&host] { guarded(host.app, "MIDI", [&] { open_midi_window(host); }); });
    host.commands.set(Command::open_midi_debug,
                      [&host] { guarded(host.app, "MIDI Debug", [&] { open_midi_debug_window(host); }); });
}

}  // namespace orvane
