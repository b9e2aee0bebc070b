// The main window's menu bar, toolbar, colour bar and bottom status bar.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include "console/app.h"
#include "core/channel_tables.h"
#include "midi/button_targets.h"
#include "preview/preview_colors.h"
#include "ui/bindings.h"
#include "ui/char_label.h"
#include "ui/laser_triangle.h"
#include "ui/learnable.h"
#include "ui/main_window.h"
#include "ui/palette.h"
#include "ui/styles.h"
#include "ui/top_color_mode_control.h"

namespace orvane {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The command is a name for attach_command(), not a function. An entry whose name is never given
// to set_command() stays visible but disabled, so the spelling has to match exactly.
struct MenuEntry {
    const char* text;
    const char* command;  // empty: a separator
};

constexpr MenuEntry FILE_MENU[] = {
    {"Settings / Output...", "open_settings"},
    {"MIDI Settings...", "open_midi_config"},
    {"Fixture Config...", "open_fixture_tools"},
    {"", ""},
    {"New Blank Config...", "new_main_config"},
    {"Save Main Config", "save_main_config"},
    {"Save Main Config As...", "save_main_config_as"},
    {"Set Current As Default Config", "save_main_config_default"},
    {"Load Main Config", "open_load_main_config"},
    {"", ""},
    {"About...", "open_about"},
    {"", ""},
    {"Exit", "exit"},
};
constexpr MenuEntry VIEW_MENU[] = {{"Cue Player Popout", "open_cue_player"}, {"MIDI Debug", "open_midi_debug"}};
constexpr MenuEntry SHOW_MENU[] = {
    {"Arm / Disarm", "toggle_arm"}, {"Panic Blackout", "panic"},  {"", ""},
    {"Test Card", "test_card"},     {"Static All", "static_all"}, {"Cross Color", "cross_color"},
    {"Blue Test", "blue_test"},     {"Slow Orbit", "slow_orbit"}};

// Focus comes by Tab only, so clicking a toolbar button does not leave it holding the keyboard
// focus, where Space would press it again.
QPushButton* make_button(QWidget* parent, const QString& text, const char* style = "TButton", int width_chars = 0) {
    auto* button = new CharButton(width_chars, text, parent);
    set_style(button, style);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

// Entries are attached by name, so most of their commands can be registered later by the
// installers. The three set here need nothing beyond the window and app_.output. The non-native
// setting keeps the bar inside the window on platforms that would otherwise move it to a
// system-wide menu bar.
void MainWindow::build_menu() {
    menuBar()->setNativeMenuBar(false);
    auto fill = [this](const QString& title, std::span<const MenuEntry> entries) {
        // menu() returns an existing menu of that title or makes one, so code that asks for "File"
        // later adds to this same menu.
        QMenu* target = menu(title);
        for (const MenuEntry& entry : entries) {
            if (!*entry.text) {
                target->addSeparator();
                continue;
            }
            attach_command(target->addAction(entry.text), entry.command);
        }
    };
    fill("File", FILE_MENU);
    fill("View", VIEW_MENU);
    fill("Show", SHOW_MENU);
    // Goes through close() so that Exit takes the same path as the window's close button:
    // closeEvent() runs and closes the App.
    set_command("exit", [this] { close(); });
    set_command("toggle_arm", [this] { app_.output.toggle_arm(); });
    set_command("panic", [this] { app_.output.panic(); });
}

// The parent must already have a layout. The grid has two rows: the tall buttons span both, while
// Settings over MIDI and Connect over Disconnect share a column. Column 8, the colour bar, is the
// only one with stretch and takes the spare width. The member pointers set here are used by
// bind_output_state(), which must therefore run later.
void MainWindow::build_toolbar(QWidget* parent) {
    auto* card = new QFrame(parent);
    set_style(card, "Card.TFrame");
    parent->layout()->addWidget(card);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(6, 6, 6, 6);
    // Tight columns: the toolbar has to fit the window's minimum width.
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(4);

    QWidget* sign = create_toolbar_laser_widget(card, 54);
    grid->addWidget(sign, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // The columns are only 2 pixels apart, so the extra 10 pixels give the left-aligned sign some
    // room before the arm button.
    grid->setColumnMinimumWidth(0, sign->sizeHint().width() + 10);

    arm_btn_ = make_button(card, "LASER DISARMED\nOutput disabled", "Arm.TButton", 20);
    // Arm and panic call the output directly instead of through a command name, so
    // refresh_command_state() never touches these two buttons. The menu entries for the same
    // actions do go through commands_. The text given above lasts only until bind_output_state()
    // ties it to arm_text().
    make_learnable_button(arm_btn_, app_, "action:toggle_arm", "Toggle Arm", [this] { app_.output.toggle_arm(); });
    grid->addWidget(arm_btn_, 0, 1, 2, 1);

    panic_btn_ = make_button(card, "PANIC BLACKOUT\nSPACE", "Panic.TButton");
    make_learnable_button(panic_btn_, app_, "action:panic", "Panic Blackout", [this] { app_.output.panic(); });
    grid->addWidget(panic_btn_, 0, 2, 2, 1);

    auto* test_card = make_button(card, "Test Card");
    // A push button keeps a fixed height by default; without the Expanding policy it would sit at
    // normal height in the middle of its two rows.
    test_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    attach_learnable_command(test_card, "test_card", "action:test_card", "Test Card");
    grid->addWidget(test_card, 0, 3, 2, 1);

    auto* settings = make_button(card, "Settings");
    attach_command(settings, "open_settings");
    grid->addWidget(settings, 0, 4);
    auto* midi = make_button(card, "MIDI");
    attach_command(midi, "open_midi_config");
    grid->addWidget(midi, 1, 4);

    connect_btn_ = make_button(card, "Connect", "ConnectReady.TButton", 12);
    connect(connect_btn_, &QPushButton::clicked, this, [this] { app_.output.start_output(); });
    grid->addWidget(connect_btn_, 0, 5);
    disconnect_btn_ = make_button(card, "Disconnect", "DisconnectIdle.TButton", 12);
    connect(disconnect_btn_, &QPushButton::clicked, this, [this] { app_.output.stop_output(); });
    grid->addWidget(disconnect_btn_, 1, 5);

    auto* output_caption = new QLabel("Output", card);
    grid->addWidget(output_caption, 0, 6);
    toolbar_send_label_ = new CharLabel(17, {}, card);
    // What is on the wire must stay readable however narrow the window gets.
    toolbar_send_label_->setMinimumWidth(char_width(toolbar_send_label_, 13));
    set_style(toolbar_send_label_, "SendStopped.TLabel");
    grid->addWidget(toolbar_send_label_, 1, 6);

    learn_midi_btn_ = make_button(card, "LEARN MIDI: OFF", "TButton", 15);
    learn_midi_btn_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    connect(learn_midi_btn_, &QPushButton::clicked, this, [this] { app_.midi.toggle_midi_pick_button(); });
    grid->addWidget(learn_midi_btn_, 0, 7, 2, 1);

    QWidget* color_bar = build_color_bar(card);
    grid->addWidget(color_bar, 0, 8, 2, 1);
    grid->setColumnStretch(8, 1);
}

// Lays out the swatch in column 0 across both rows, with the mode control above the quick colour
// buttons in columns 1 to 7. The swatch starts white and gets its real colour from
// sync_top_color_from_current(). The holder is returned for the caller to place.
QWidget* MainWindow::build_color_bar(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* holder_layout = new QHBoxLayout(holder);
    holder_layout->setContentsMargins(10, 0, 0, 0);
    auto* bar = new QGroupBox(" COLOR MODE / CURRENT FIXTURE ", holder);
    set_style(bar, "Panel.TLabelframe");
    bar->setAlignment(Qt::AlignHCenter);
    holder_layout->addWidget(bar);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(4, 8, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);

    quick_color_swatch_ = new QFrame(bar);
    quick_color_swatch_->setFixedSize(72, 54);
    quick_color_swatch_->setStyleSheet("background: #ffffff; border: 1px solid #4a5d6e;");
    grid->addWidget(quick_color_swatch_, 0, 0, 2, 1, Qt::AlignCenter);
    grid->setColumnMinimumWidth(0, 78);

    top_color_control_ = new TopColorModeControl(bar, app_);
    grid->addWidget(top_color_control_, 0, 1, 1, 7);

    auto* row = new QFrame(bar);
    set_style(row, "Card.TFrame");
    row->setStyleSheet(QString("QFrame { background: %1; border: 0; }").arg(palette::PANEL));
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (const NamedColor& colour : FIXED_COLORS) {
        const QString name = text_of(colour.name);
        // The button shows the first three letters, so "Yellow" reads "Yel"; the full name still
        // goes to the click handler and the learn label.
        auto* button = new CharButton(5, name.left(3), row);
        // A table entry without a swatch gets a neutral grey, as an empty colour would leave the
        // style rule invalid.
        const QString background = colour.swatch.empty() ? "#777777" : text_of(colour.swatch);
        // White and yellow are too light for white lettering, so these two get black.
        const bool dark_text = colour.name == "White" || colour.name == "Yellow";
        button->setStyleSheet(QString("QPushButton { background: %1; color: %2; font: bold 8pt; "
                                      "border: 1px outset #9aa7b1; padding: 2px 0; }\n"
                                      "QPushButton:pressed { border-style: inset; }")
                                  .arg(background, dark_text ? "#000000" : "#ffffff"));
        button->setMinimumWidth(char_width(button, 2));  // the seven share what room there is
        button->setFocusPolicy(Qt::TabFocus);
        // Name and value are copied because the handlers outlive this loop. They capture an owned
        // string rather than the view from the table.
        const std::string colour_name(colour.name);
        const int value = colour.value;
        connect(button, &QPushButton::clicked, this,
                [this, colour_name, value] { app_.midi.handle_quick_color_button(colour_name, value); });
        // The target is derived from the value and the label from the name, so renaming a colour
        // leaves its target alone, while changing its value gives it a different argument for
        // quick_color_target().
        make_learnable_control(
            button, app_, [value] { return quick_color_target(value); },
            [colour_name] { return "Quick Color " + colour_name; }, true);
        buttons->addWidget(button, 1);
        quick_color_buttons_.push_back(button);
    }
    grid->addWidget(row, 1, 1, 1, 7);
    // Column 1 gets three of the ten stretch shares and each of the other seven gets one.
    for (int column = 0; column < 8; ++column) grid->setColumnStretch(column, column == 1 ? 3 : 1);
    return holder;
}

// The parent must already have a layout. The output text takes the spare width, which pushes the
// patch text to the right edge.
void MainWindow::build_status_bar(QWidget* parent) {
    auto* card = new QFrame(parent);
    set_style(card, "Card.TFrame");
    parent->layout()->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(6, 4, 6, 4);
    auto* output = new QLabel(card);
    output->setStyleSheet(QString("color: %1;").arg(palette::CYAN));
    bind_label(output, app_.output.output());
    row->addWidget(output, 1);
    auto* patch = new QLabel(card);
    set_style(patch, "Status.TLabel");
    bind_label(patch, app_.profile.patch);
    row->addWidget(patch);
}

// Needs the widgets from build_toolbar(), so _build() calls it at the end. The learn button uses
// follow() because one flag decides both its text and its style.
void MainWindow::bind_output_state() {
    bind_label(arm_btn_, app_.output.arm_text());
    bind_label(toolbar_send_label_, app_.output.send_indicator());
    bind_style(toolbar_send_label_, app_.output.send_indicator_style());
    bind_style(connect_btn_, app_.output.connect_style());
    bind_style(disconnect_btn_, app_.output.disconnect_style());
    follow<bool>(learn_midi_btn_, app_.midi.midi_learn_pick_mode, [this](const bool& on) {
        learn_midi_btn_->setText(on ? "LEARN MIDI: ON" : "LEARN MIDI: OFF");
        set_style(learn_midi_btn_, on ? "LearnOn.TButton" : "TButton");
    });
}

// Copies the current fixture's "color" value to the mode control and then to the swatch; nothing
// is written back to the fixture here. If reading the value throws, both keep what they showed
// before. Either widget may be null and is then skipped.
void MainWindow::sync_top_color_from_current() {
    try {
        const int value = app_.profile.current_fixture().get("color");
        if (top_color_control_) top_color_control_->set_from_value(value);
        if (quick_color_swatch_) {
            quick_color_swatch_->setStyleSheet(
                QString("background: %1; border: 1px solid #4a5d6e;").arg(text_of(preset_swatch_near(value))));
        }
    } catch (...) {
    }
}

}  // namespace orvane
