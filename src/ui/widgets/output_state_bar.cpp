/*
 * Turns the output engine's state into three styled words. The followed observables serve only as
 * a signal: whichever one changes, refresh reads the engine afresh and rewrites all three labels,
 * so the words do not depend on the order in which changes arrive.
 */
#include "ui/widgets/output_state_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "console/app.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// Both pointers refer to string literals, so a Word can be copied and returned freely.
struct Word {
    const char* text;
    const char* style;
};

Word connection_word(const OutputEngine& output) {
    return output.running() ? Word{"CONNECTED", "StateConnected.TLabel"}
                            : Word{"DISCONNECTED", "StateDisconnected.TLabel"};
}

Word arming_word(const OutputEngine& output) {
    return output.armed().get() ? Word{"ARMED", "StateArmed.TLabel"} : Word{"DARK", "StateDark.TLabel"};
}

// The order is the priority: frozen while in panic reads FROZEN, and panic with the loop running
// reads PANIC. LIVE needs both running() and allowed().
Word live_word(const OutputEngine& output) {
    if (output.streamer.frozen()) return {"FROZEN", "StatePanic.TLabel"};
    if (output.in_panic().get()) return {"PANIC", "StatePanic.TLabel"};
    if (output.running() && output.allowed()) return {"LIVE", "StateLive.TLabel"};
    return {"NOT LIVE", "StateDark.TLabel"};
}

// set_style returns early for an unchanged name, so repeated refreshes do not restyle the label.
void show_word(QLabel* label, const Word& word) {
    label->setText(word.text);
    set_style(label, word.style);
}

}  // namespace

OutputStateBar::OutputStateBar(QWidget* parent, App& app) : QFrame(parent), app_(app) {
    set_style(this, "OutputState.TFrame");
    setAccessibleName("Output state");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Goes through the members' addresses, so one loop fills all three pointers, left to right.
    for (QLabel** cell : {&connection_, &arming_, &live_}) {
        *cell = new QLabel(this);
        (*cell)->setAlignment(Qt::AlignCenter);
        (*cell)->setTextFormat(Qt::PlainText);
        row->addWidget(*cell);
    }
    const OutputEngine& output = app_.output;
    // Generic in its argument, so it fits both the bool and the string observables below.
    const auto again = [this](const auto&) { refresh(); };
    follow<bool>(this, output.armed(), again);
    follow<bool>(this, output.blackout(), again);
    follow<bool>(this, output.in_panic(), again);
    // Changes with the loop running or stopping, as well as with the light.
    follow<std::string>(this, output.send_indicator(), again);
    follow<std::string>(this, output.freeze_note(), again);
}

void OutputStateBar::refresh() {
    const OutputEngine& output = app_.output;
    show_word(connection_, connection_word(output));
    show_word(arming_, arming_word(output));
    show_word(live_, live_word(output));
}

}  // namespace orvane
