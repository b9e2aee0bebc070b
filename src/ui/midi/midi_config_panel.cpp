/*
 * Stacks the profile row, port rows, mapping editor and mapping table in one frame, and hands the
 * engine's requests about the mapping table on to the table. The panel enters itself in
 * host_.views at the end of its construction and takes itself out on destruction, so the engine
 * needs no pointer to the window.
 */
#include "ui/midi/midi_config_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/midi/midi_controls.h"
#include "ui/midi/midi_mapping_editor.h"
#include "ui/midi/midi_mappings_box.h"
#include "ui/midi/midi_port_rows.h"
#include "ui/midi/midi_profile_row.h"
#include "ui/widgets/styles.h"

namespace orvane {

MidiConfigPanel::MidiConfigPanel(Host& host, QWidget* window) : QFrame(window), host_(host) {
    set_style(this, "PopoutBody.TFrame");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addWidget(new MidiProfileRow(host_.app, this));
    outer->addWidget(new MidiPortRows(host_, this));
    outer->addWidget(section_heading(this, "CURRENT MAPPING EDITOR"));
    outer->addWidget(new MidiMappingEditor(host_.app, this));
    outer->addWidget(section_heading(this, "CURRENT MIDI CONFIG MAPPINGS"));
    mappings_ = new MidiMappingsBox(host_.app, this);
    outer->addWidget(mappings_, 1);
    // mappings_ has to be set by now, because the three overrides use it at once.
    host_.views.add(this);
    refresh_midi_mapping_table();
}

MidiConfigPanel::~MidiConfigPanel() {
    // Otherwise host_.views would keep a pointer to a destroyed panel.
    host_.views.remove(this);
}

void MidiConfigPanel::refresh_midi_mapping_table() {
    mappings_->refresh();
}

void MidiConfigPanel::highlight_midi_mapping_row(const std::string& key) {
    mappings_->highlight(key);
}

std::optional<std::string> MidiConfigPanel::current_selected_midi_mapping_key() {
    return mappings_->selected_key();
}

}  // namespace orvane
