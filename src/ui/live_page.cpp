// The Live Control page: the show strip, the fixture notebook and the master rail.
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "console/app.h"
#include "midi/button_targets.h"
#include "ui/bindings.h"
#include "ui/channel_scale.h"
#include "ui/learnable.h"
#include "ui/main_window.h"
#include "ui/palette.h"
#include "ui/styles.h"

namespace orvane {
namespace {

// Tab-only focus means a mouse click runs the button but leaves keyboard focus where it was; with
// focus on the button, the next press of Space would click it again.
QPushButton* strip_button(QWidget* parent, const QString& text, const char* style = "TButton") {
    auto* button = new QPushButton(text, parent);
    set_style(button, style);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

// Fills live_tab_, which must exist and have no layout yet. The fixture frames made here stay
// empty: fixture_tab() hands them out by index and LivePages puts the controls in, so this has to
// run before install_live_pages().
void MainWindow::build_live_tab() {
    auto* page = new QVBoxLayout(live_tab_);
    page->setContentsMargins(0, 6, 0, 0);
    page->setSpacing(6);

    auto* strip = new QFrame(live_tab_);
    set_style(strip, "Card.TFrame");
    auto* strip_row = new QHBoxLayout(strip);
    strip_row->setContentsMargins(6, 6, 6, 6);
    strip_row->setSpacing(6);
    // One row of the strip. The command is the name looked up in commands_, target and label
    // describe the button for MIDI learning, and handle is the address of the member that should
    // remember the button, or null when nothing needs it later.
    struct Learnable {
        const char* text;
        const char* style;
        const char* command;
        const char* target;
        const char* label;
        QPushButton** handle;
    };
    const Learnable buttons[] = {
        {"Add Current To Cues", "TButton", "add_current_to_cues", "action:add_current_to_cues", "Add Current To Cues",
         nullptr},
        {"Start Playlist", "PlaylistStartOff.TButton", "playlist_start", "action:playlist_start", "Playlist Start",
         &playlist_start_btn_},
        {"Stop Playlist", "PlaylistStop.TButton", "playlist_stop", "action:playlist_stop", "Playlist Stop",
         &playlist_stop_btn_},
        {"Static All", "TButton", "static_all", "action:static_all", "Static All", nullptr},
    };
    for (const Learnable& entry : buttons) {
        QPushButton* button = strip_button(strip, entry.text, entry.style);
        // The command may still be unregistered at this point. The button is then disabled, and
        // set_command() enables it later; "static_all", for example, only gets its function in the
        // LivePages constructor.
        attach_learnable_command(button, entry.command, entry.target, entry.label);
        if (entry.handle) *entry.handle = button;
        strip_row->addWidget(button);
    }
    strip_row->addStretch(1);
    QPushButton* cue_player = strip_button(strip, "Cue Player Popout");
    attach_command(cue_player, "open_cue_player");
    strip_row->addWidget(cue_player);
    page->addWidget(strip);

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    fixture_tabs_ = new QTabWidget(live_tab_);
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        auto* frame = new QFrame;
        set_style(frame, "Dark.TFrame");
        // The frame needs its layout now, because LivePages adds the fixture page through layout()
        // without testing it for null.
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(6, 6, 6, 6);
        fixture_pages_[static_cast<std::size_t>(i)] = frame;
        fixture_tabs_->addTab(frame, QString::fromStdString(app_.fixtures[static_cast<std::size_t>(i)].name));
    }
    // Connected after the loop on purpose: adding the first tab to an empty QTabWidget changes the
    // current index from -1 to 0 and emits currentChanged, which would run this handler during
    // building.
    connect(fixture_tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        try {
            // The index goes first, since the colour sync reads whichever fixture is current. The
            // catch keeps an exception from leaving the slot, which Qt's event loop does not
            // support.
            app_.profile.set_current_fixture_index(index);
            app_.sync_top_color_from_current();
        } catch (...) {
        }
    });
    body->addWidget(fixture_tabs_, 1);
    body->addWidget(build_master_rail(live_tab_));
    page->addLayout(body, 1);
}

// Slider and spin box are both tied to app_.output.grand() and both write through set_grand(), so
// there is one master value and neither control holds its own. The three buttons below go through
// app_.midi instead. The caller places the returned rail.
QWidget* MainWindow::build_master_rail(QWidget* parent) {
    auto* rail = new QGroupBox(" MASTER ", parent);
    set_style(rail, "Panel.TLabelframe");
    rail->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(8, 10, 8, 8);
    column->setSpacing(6);

    auto* caption = new QLabel("Master", rail);
    caption->setStyleSheet(QString("color: %1; font: bold 10pt;").arg(palette::YELLOW));
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);

    grand_vertical_ = new ChannelScale(Qt::Vertical, rail);
    grand_vertical_->setObjectName("grand_vertical");
    grand_vertical_->set_length(520);
    grand_vertical_->setMinimumHeight(120);
    grand_vertical_->setFixedWidth(30);
    // This form of arg() fills the places by number, not by position, so %4 (MUTED) may stand
    // before %3 (YELLOW) in the sheet. Keep the argument order when editing the text.
    grand_vertical_->setStyleSheet(QString("QSlider::groove:vertical { background: %1; width: 22px; }\n"
                                           "QSlider::handle:vertical { background: %2; height: 28px; margin: 0 -3px; "
                                           "border: 1px solid %4; }\n"
                                           "QSlider::handle:vertical:hover, QSlider::handle:vertical:pressed "
                                           "{ background: %3; }")
                                       .arg(palette::TROUGH, palette::HANDLE, palette::YELLOW, palette::MUTED));
    bind_slider(grand_vertical_, app_.output.grand(), [this](int value) { app_.output.set_grand(value); });
    grand_vertical_->on_wheel = [this](QWheelEvent* event) {
        // Some platforms report a wheel turn as horizontal while a modifier key is held, so x is
        // used when y is zero. Events with neither are dropped; Shift is passed on as a flag.
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        if (delta != 0) app_.output._master_wheel(delta, event->modifiers() & Qt::ShiftModifier);
    };
    make_learnable_control(
        grand_vertical_, app_, [] { return std::string("grand:master"); }, [] { return std::string("Master Dimmer"); },
        true);
    column->addWidget(grand_vertical_, 1, Qt::AlignHCenter);

    grand_spin_ = new QSpinBox(rail);
    grand_spin_->setRange(0, 255);
    grand_spin_->setMinimumWidth(char_width(grand_spin_, 5) + 24);
    bind_spin(grand_spin_, app_.output.grand(), [this](int value) { app_.output.set_grand(value); });
    column->addWidget(grand_spin_);

    struct MasterButton {
        const char* text;
        int value;
        const char* label;
    };
    // The value serves as both the level and the end of the target name: "50%" carries 128, about
    // half of 255, and becomes "grand_button:128". Changing a value therefore also changes the
    // name that a learned mapping refers to.
    for (const MasterButton& entry : {MasterButton{"FULL", 255, "Master FULL"}, MasterButton{"50%", 128, "Master 50%"},
                                      MasterButton{"OUT", 0, "Master OUT"}}) {
        QPushButton* button = strip_button(rail, entry.text);
        // Copied out of entry because the click handler runs long after the loop variable is gone.
        const int value = entry.value;
        make_learnable_button(button, app_, "grand_button:" + std::to_string(value), entry.label,
                              [this, value] { app_.midi.trigger_master_button(value); });
        column->addWidget(button);
    }
    return rail;
}

}  // namespace orvane
