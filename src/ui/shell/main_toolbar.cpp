/*
 * Lays out the toolbar on a two-row grid and ties its controls to the App. Clicks call the App's
 * output and MIDI parts or go through the command registry; the toolbar keeps no output state
 * itself. Texts and styles come back through bind_output_state(), so a change made by a hotkey or
 * a menu shows here too. The constructor builds the widgets first and binds last, since binding
 * needs their pointers.
 */
#include "ui/shell/main_toolbar.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "console/app.h"
#include "ui/host/commands.h"
#include "ui/shell/color_bar.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/char_label.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/laser_triangle.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

QPushButton* make_button(QWidget* parent, const QString& text, const char* style = "TButton", int width_chars = 0) {
    auto* button = new CharButton(width_chars, text, parent);
    set_style(button, style);
    // Tab reaches the button but a click does not move the focus to it, so the focus stays where
    // the operator had it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

MainToolbar::MainToolbar(QWidget* parent, App& app, CommandRegistry& commands)
    : QFrame(parent), app_(app), commands_(commands) {
    set_style(this, "Card.TFrame");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    // Tight columns: the toolbar has to fit the window's minimum width.
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(4);

    QWidget* sign = create_toolbar_laser_widget(this, 54);
    grid->addWidget(sign, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // The sign is left-aligned in a column at least 10 px wider than its size hint, which leaves a
    // gap before ARM.
    grid->setColumnMinimumWidth(0, sign->sizeHint().width() + 10);
    build_safety(grid);
    build_windows_and_output(grid);

    // 15 is the length of "LEARN MIDI: OFF", the longer of the two texts; the ON text has 14
    // characters, so switching needs no more room.
    learn_midi_btn_ = make_button(this, "LEARN MIDI: OFF", "TButton", 15);
    // A push button keeps its height by default; Expanding lets it fill both rows.
    learn_midi_btn_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    connect(learn_midi_btn_, &QPushButton::clicked, this, [this] { app_.midi.toggle_midi_pick_button(); });
    grid->addWidget(learn_midi_btn_, 0, 8, 2, 1);
    set_control_help(learn_midi_btn_, {"Learn MIDI", "While on, a click on a control arms MIDI learning for it"});

    color_bar_ = new ColorBar(this, app_);
    grid->addWidget(color_bar_, 0, 9, 2, 1);
    // The only column with a stretch, so spare width goes to the colour bar first.
    grid->setColumnStretch(9, 1);
    bind_output_state();
}

void MainToolbar::build_safety(QGridLayout* grid) {
    arm_btn_ = make_button(this, "LASER DISARMED\nOutput disabled", "Arm.TButton", 20);
    // The same action id goes to the help below; change both together.
    make_learnable_button(arm_btn_, app_, "action:toggle_arm", "Toggle Arm", [this] { app_.output.toggle_arm(); });
    grid->addWidget(arm_btn_, 0, 1, 2, 1);
    set_control_help(arm_btn_, {"ARM", "Arms or disarms the laser output", "A", "action:toggle_arm"});

    panic_btn_ = make_button(this, "PANIC BLACKOUT\nSPACE", "Panic.TButton");
    make_learnable_button(panic_btn_, app_, "action:panic", "Panic Blackout", [this] { app_.output.panic(); });
    grid->addWidget(panic_btn_, 0, 2, 2, 1);
    set_control_help(panic_btn_, {"PANIC", "Blackout of every fixture and disarm", "Space", "action:panic"});
}

void MainToolbar::build_windows_and_output(QGridLayout* grid) {
    auto* settings = make_button(this, "Settings");
    // Only the command is named here: MainWindow builds the toolbar before it installs the
    // settings and MIDI handlers.
    commands_.attach(settings, Command::open_settings);
    grid->addWidget(settings, 0, 4);
    set_control_help(settings, {"Settings", "Opens the Settings / Output window", "Ctrl+,"});
    auto* midi = make_button(this, "MIDI");
    commands_.attach(midi, Command::open_midi_config);
    grid->addWidget(midi, 1, 4);
    set_control_help(midi, {"MIDI", "Opens the MIDI configuration window", "Ctrl+M"});

    connect_btn_ = make_button(this, "Connect", "ConnectReady.TButton", 12);
    connect(connect_btn_, &QPushButton::clicked, this, [this] { app_.output.start_output(); });
    grid->addWidget(connect_btn_, 0, 5);
    set_control_help(connect_btn_, {"Connect", "Starts the Art-Net output stream", "F5"});
    disconnect_btn_ = make_button(this, "Disconnect", "DisconnectIdle.TButton", 12);
    connect(disconnect_btn_, &QPushButton::clicked, this, [this] { app_.output.stop_output(); });
    grid->addWidget(disconnect_btn_, 1, 5);
    set_control_help(disconnect_btn_, {"Disconnect", "Stops the Art-Net output stream", "F6"});

    grid->addWidget(new QLabel("Output", this), 0, 6);
    // Made for 17 characters, but a narrow window may squeeze it to 13.
    send_label_ = new CharLabel(17, {}, this);
    // What is on the wire must stay readable however narrow the window gets.
    send_label_->setMinimumWidth(char_width(send_label_, 13));
    set_style(send_label_, "SendStopped.TLabel");
    grid->addWidget(send_label_, 1, 6);
    set_control_help(send_label_, {"Output state", "What the output sends now"});

    // Away from PANIC: it lights the rig.
    auto* test_card = make_button(this, "Test Card");
    test_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    commands_.attach_learnable(test_card, Command::test_card, "action:test_card", "Test Card");
    grid->addWidget(test_card, 0, 7, 2, 1);
    set_control_help(test_card, {"Test Card", "The built-in test card look", {}, "action:test_card"});
}

void MainToolbar::bind_output_state() {
    bind_label(arm_btn_, app_.output.arm_text());
    bind_label(send_label_, app_.output.send_indicator());
    bind_style(send_label_, app_.output.send_indicator_style());
    bind_style(connect_btn_, app_.output.connect_style());
    bind_style(disconnect_btn_, app_.output.disconnect_style());
    // Text and style are set together from the one flag; the click handler only toggles the mode
    // and leaves the look to this.
    follow<bool>(learn_midi_btn_, app_.midi.midi_learn_pick_mode, [this](const bool& on) {
        learn_midi_btn_->setText(on ? "LEARN MIDI: ON" : "LEARN MIDI: OFF");
        set_style(learn_midi_btn_, on ? "LearnOn.TButton" : "TButton");
    });
}

}  // namespace orvane
