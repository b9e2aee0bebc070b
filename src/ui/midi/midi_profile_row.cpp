/*
 * Lays out the profile's name and file on the left and its buttons on the right. The name runs
 * both ways between the entry and midi_config_name, while the file label just follows its value.
 * Each button hands its work to the engine through a guarded command.
 */
#include "ui/midi/midi_profile_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "console/app.h"
#include "ui/host/guarded_button.h"
#include "ui/midi/midi_controls.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {

MidiProfileRow::MidiProfileRow(App& app, QWidget* parent) : QFrame(parent), app_(app) {
    set_style(this, "Card.TFrame");
    auto* row = new QHBoxLayout(this);
    add_name(row);
    // The stretch takes the spare width and so pushes the buttons to the right edge.
    row->addStretch(1);
    add_buttons(row);
}

void MidiProfileRow::add_name(QHBoxLayout* row) {
    MidiControl& midi = app_.midi;
    row->addWidget(new QLabel("Config Name", this));
    auto* name = new QLineEdit(this);
    name->setMinimumWidth(char_width(name, 18));
    follow<std::string>(name, midi.midi_config_name, [name](const std::string& text) {
        // Typing comes back here through the observable. Setting an equal text again would move
        // the cursor to the end, which would disturb an edit in the middle of the name.
        if (name->text() != qt_text(text)) name->setText(qt_text(text));
    });
    // textEdited reports the operator's edits but not setText(), so a name set by the engine is
    // not written back to it.
    QObject::connect(name, &QLineEdit::textEdited, name,
                     [&midi](const QString& text) { midi.midi_config_name.set(std_text(text)); });
    row->addWidget(name);
    auto* file = new QLabel(this);
    set_style(file, "Note.TLabel");
    bind_label(file, midi.midi_config_file);
    row->addWidget(file);
}

void MidiProfileRow::add_buttons(QHBoxLayout* row) {
    MidiControl& midi = app_.midi;
    row->addWidget(guarded_button(
        this, "Load Config", app_, [&midi] { midi.pick_and_load_midi_config(); }, Qt::NoFocus));
    row->addWidget(guarded_button(
        this, "Save Config", app_, [&midi] { midi.save_midi_config(); }, Qt::NoFocus));
    row->addWidget(guarded_button(
        this, "Save Config As...", app_, [&midi] { midi.save_midi_config_as(); }, Qt::NoFocus));
    row->addWidget(guarded_button(
        this, "New Profile", app_, [&midi] { midi.new_midi_config_profile(); }, Qt::NoFocus));
    row->addWidget(guarded_button(
        this, "Delete Profile", app_, [&midi] { midi.delete_current_midi_profile(); }, Qt::NoFocus));
}

}  // namespace orvane
