#pragma once
// The MIDI Config window's profile row: the profile's name and file, and the buttons that
// load, save, add and delete profiles.
#include <QFrame>

class QHBoxLayout;

namespace orvane {

class App;

class MidiProfileRow : public QFrame {
public:
    MidiProfileRow(App& app, QWidget* parent);

private:
    void add_name(QHBoxLayout* row);
    void add_buttons(QHBoxLayout* row);

    App& app_;
};

}  // namespace orvane
