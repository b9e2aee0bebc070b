#pragma once
// The MIDI Config window's mapping editor: the key and target being edited, how the
// control is read (type, mode, knob scale, reverse, piano, button behaviour) and its LED
// colours, saved with "Save Current Mapping".
#include <QFrame>

class QGridLayout;

namespace orvane {

class App;

class MidiMappingEditor : public QFrame {
public:
    MidiMappingEditor(App& app, QWidget* parent);

private:
    void add_key_row(QGridLayout* grid);
    void add_reading_row(QGridLayout* grid);
    void add_led_row(QGridLayout* grid);
    void add_encoding_row(QGridLayout* grid);
    QWidget* knob_scale();
    QWidget* flags();
    QWidget* button_behaviour();

    App& app_;
};

}  // namespace orvane
