#pragma once
// The main window's toolbar: the laser sign, ARM and PANIC, Settings and MIDI, Connect and
// Disconnect, what is on the wire, Test Card (away from PANIC), LEARN MIDI and the colour bar.
#include <QFrame>

class QGridLayout;
class QLabel;
class QPushButton;

namespace orvane {

class App;
class ColorBar;
class CommandRegistry;

class MainToolbar : public QFrame {
    Q_OBJECT
public:
    MainToolbar(QWidget* parent, App& app, CommandRegistry& commands);

    QPushButton* arm_btn() const { return arm_btn_; }
    QPushButton* panic_btn() const { return panic_btn_; }
    QPushButton* connect_btn() const { return connect_btn_; }
    QPushButton* disconnect_btn() const { return disconnect_btn_; }
    QLabel* send_label() const { return send_label_; }
    QPushButton* learn_midi_btn() const { return learn_midi_btn_; }
    ColorBar* color_bar() const { return color_bar_; }

private:
    void build_safety(QGridLayout* grid);
    void build_windows_and_output(QGridLayout* grid);
    void bind_output_state();

    App& app_;
    CommandRegistry& commands_;
    QPushButton* arm_btn_ = nullptr;
    QPushButton* panic_btn_ = nullptr;
    QPushButton* connect_btn_ = nullptr;
    QPushButton* disconnect_btn_ = nullptr;
    QLabel* send_label_ = nullptr;
    QPushButton* learn_midi_btn_ = nullptr;
    ColorBar* color_bar_ = nullptr;
};

}  // namespace orvane
