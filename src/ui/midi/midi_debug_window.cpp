/*
 * Opens the MIDI Debug pop-out under its own key and fills it with a scrollable MidiDebugPanel,
 * which feeds the log for as long as it exists.
 */
#include "ui/midi/midi_debug_window.h"

#include <QVBoxLayout>

#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/midi/midi_debug_panel.h"
#include "ui/widgets/fit_scroll.h"

namespace orvane {
namespace {

constexpr const char* KEY = "midi_debug";

}  // namespace

void open_midi_debug_window(Host& host) {
    host.popouts.open_popout(KEY, "MIDI Debug", "980x520", true, [&host](QWidget* window) {
        scroll_to_fit(window, new MidiDebugPanel(host.app, window));
        window->setMinimumSize(700, 360);
    });
}

}  // namespace orvane
