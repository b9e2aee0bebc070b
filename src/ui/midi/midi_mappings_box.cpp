/*
 * Puts the mapping table above its delete button and ties both to the engine. A chosen row opens
 * in the mapping editor, and the button is enabled just while the table has a selected row.
 */
#include "ui/midi/midi_mappings_box.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/host/guarded_button.h"
#include "ui/host/guarded_command.h"
#include "ui/midi/midi_controls.h"
#include "ui/midi/midi_mapping_table.h"
#include "ui/qt/text.h"

namespace orvane {

MidiMappingsBox::MidiMappingsBox(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    table_ = new MidiMappingTable(app_.midi, this);
    column->addWidget(table_, 1);
    delete_btn_ = guarded_button(
        this, "DELETE SELECTED", app_, [this] { app_.midi.delete_selected_midi_mapping(); }, Qt::NoFocus);
    column->addWidget(delete_btn_, 0, Qt::AlignRight);
    QObject::connect(table_, &MidiMappingTable::row_chosen, this, [this](const QString& key, const QString& target) {
        // The editor is opened through guarded(), and the button is updated after it as a separate
        // step.
        guarded(app_, "MIDI mapping",
                [&] { app_.midi.open_midi_mapping_editor(std_text(key), std_text(target), false); });
        update_delete_button();
    });
    QObject::connect(table_, &MidiMappingTable::selection_cleared, this, [this] { update_delete_button(); });
}

void MidiMappingsBox::refresh() {
    table_->rebuild();
    // The table emits no selection signal while it rebuilds, so the button has to be brought up to
    // date here; otherwise it could stay enabled after the selected mapping is gone.
    update_delete_button();
}

void MidiMappingsBox::highlight(const std::string& key) {
    table_->mark_active(key);
}

std::optional<std::string> MidiMappingsBox::selected_key() const {
    return table_->selected_key();
}

void MidiMappingsBox::update_delete_button() {
    delete_btn_->setEnabled(table_->selected_key().has_value());
}

}  // namespace orvane
