/*
 * Builds a table of reading names and value labels, then keeps it current with a timer that renews
 * itself. The constructor files the value labels in diagnostics_values under their row names, and
 * diagnostics_tick() uses those names to put fresh text from Diagnostics into them before booking
 * the next tick. The constructor books nothing, so refreshing begins with the first outside call
 * of diagnostics_tick().
 */
#include "ui/settings/settings_diagnostics_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "console/app.h"
#include "console/diagnostics.h"
#include "core/guarded.h"
#include "ui/qt/text.h"
#include "ui/settings/settings_controls.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// Each row's name and what it shows before the first reading.
constexpr std::pair<const char*, const char*> ROWS[] = {
    {"App CPU", "--"},
    {"Memory (RSS)", "--"},
    {"Output Loop", "--"},
    {"Configured/Effective FPS", "--"},
    {"Loop Jitter", "--"},
    {"Timing", "--"},
    {"MIDI Input Timing", "--"},
    {"Last Send", "--"},
    {"Uptime", "--"},
    {"Send Errors", "0"},
    {"Last Send Error", ""},
    {"MIDI Queue", "--"},
    {"MIDI Last Batch", "--"},
    {"MIDI Peak Queue", "0"},
    {"MIDI Dropped", "0"},
    {"Engine State", "--"},
    {"Main Config (Default)", "--"},
    {"Main Config Last Saved", "--"},
    {"Main Config Last Loaded", "--"},
    {"Session Cues File", "--"},
    {"MIDI Config File", "--"},
    {"Playlist File", "--"},
};

}  // namespace

SettingsDiagnosticsPage::SettingsDiagnosticsPage(QWidget* parent, App& app, Diagnostics& diagnostics)
    : QFrame(parent), app_(app), diagnostics_(diagnostics) {
    set_style(this, "PopoutBody.TFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    auto* box = panel(" PERFORMANCE / RELIABILITY ", this);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    grid->addWidget(
        text_label("Live runtime diagnostics for MIDI, output timing, CPU, and memory.", box, "Note.TLabel"), 0, 0, 1,
        2);
    // Grid row 0 holds the note, so "App CPU" lands in row 1 and the last of the 22 readings in
    // row 22.
    int at = 1;
    for (const auto& [label, initial] : ROWS) {
        auto* name = text_label(label, box);
        name->setFixedWidth(char_width(name, 24));
        grid->addWidget(name, at, 0);
        auto* value = text_label(initial, box, "Reading.TLabel");
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, at, 1);
        diagnostics_values[label] = value;
        ++at;
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(box);
    column->addStretch(1);
}

// The booked callback captures this page, so it has to be cancelled before the page goes.
SettingsDiagnosticsPage::~SettingsDiagnosticsPage() {
    stop_timer();
}

void SettingsDiagnosticsPage::stop_timer() {
    // Zero means that no tick is booked, which makes a repeated call harmless.
    if (diagnostics_after_id_) app_.scheduler.cancel(diagnostics_after_id_);
    diagnostics_after_id_ = 0;
}

void SettingsDiagnosticsPage::schedule_diagnostics() {
    diagnostics_after_id_ = app_.scheduler.after(500, [this] {
        // This timer has already fired, so its id is dropped before the tick runs; the tick then
        // stores the id of the next one.
        diagnostics_after_id_ = 0;
        ignoring_failures([this] { diagnostics_tick(); });
    });
}

void SettingsDiagnosticsPage::diagnostics_tick() {
    for (const auto& [label, value] : diagnostics_.rows()) {
        // The match is on the exact row name: a reading whose name is not in ROWS is skipped, and
        // a renamed row stops updating until both sides agree.
        auto it = diagnostics_values.find(label);
        const QString text = qt_text(value);
        if (it != diagnostics_values.end() && it->second->text() != text) it->second->setText(text);
    }
    schedule_diagnostics();
}

}  // namespace orvane
