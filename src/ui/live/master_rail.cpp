/*
 * Offers several ways to set one value, the grand master held by the app's output. The fader and
 * the number field are both bound to the same grand() value and write through set_grand, so
 * neither keeps a master level of its own. The wheel goes through the output's own wheel handler,
 * and the FULL, 50% and OUT buttons go through the MIDI side's trigger_master_button.
 */
#include "ui/live/master_rail.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "console/app.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/styles.h"

namespace orvane {

MasterRail::MasterRail(QWidget* parent, App& app) : QGroupBox(" MASTER ", parent), app_(app) {
    set_style(this, "Panel.TLabelframe");
    setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 10, 8, 8);
    column->setSpacing(6);

    auto* caption = new QLabel("Master", this);
    set_style(caption, "MasterCaption.TLabel");
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    // Creates fader_, so it has to come before the line that adds it to the column.
    build_fader();
    column->addWidget(fader_, 1, Qt::AlignHCenter);

    spin_ = new QSpinBox(this);
    spin_->setRange(0, 255);
    spin_->setMinimumWidth(char_width(spin_, 5) + 24);
    bind_spin(spin_, app_.output.grand(), [this](int value) { app_.output.set_grand(value); });
    column->addWidget(spin_);
    set_control_help(spin_, {"Grand Master value", "The grand master, typed"});
    // Called last because the buttons append themselves to this box's layout, which puts them
    // under the number field.
    build_buttons();
}

void MasterRail::build_fader() {
    fader_ = new ChannelScale(Qt::Vertical, this);
    fader_->setObjectName("grand_vertical");
    fader_->set_length(520);
    fader_->setMinimumHeight(120);
    fader_->setFixedWidth(30);
    set_style(fader_, "MasterFader.TScale");
    bind_slider(fader_, app_.output.grand(), [this](int value) { app_.output.set_grand(value); });
    // The vertical delta wins, and the horizontal one is used when the vertical is 0, as with a
    // tilting wheel or a platform that swaps the axes while Alt is held. An event with both at 0
    // is dropped. The delta is passed on unscaled, so one notch of a common wheel arrives as 120
    // or -120.
    fader_->on_wheel = [this](QWheelEvent* event) {
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        if (delta != 0) app_.output._master_wheel(delta, event->modifiers() & Qt::ShiftModifier);
    };
    // The target text here and the one in the help below are the same control's id, so change them
    // together.
    make_learnable_control(
        fader_, app_, [] { return std::string("grand:master"); }, [] { return std::string("Master Dimmer"); }, true);
    set_control_help(fader_, {"Grand Master", "The grand master: limits every fixture's dimmer",
                              "Up/Down 1, Page Up/Down 10, digits and Return", "grand:master"});
}

void MasterRail::build_buttons() {
    // Values are on the 0-255 scale of the fader: half of 255 is 127.5, so 50% is sent as 128.
    struct MasterButton {
        const char* text;
        int value;
        const char* label;
    };
    for (const MasterButton& entry : {MasterButton{"FULL", 255, "Master FULL"}, MasterButton{"50%", 128, "Master 50%"},
                                      MasterButton{"OUT", 0, "Master OUT"}}) {
        auto* button = new QPushButton(entry.text, this);
        set_style(button, "TButton");
        button->setFocusPolicy(Qt::TabFocus);
        // Copied out of the entry because the click handler outlives the loop and its temporary
        // table.
        const int value = entry.value;
        // The value is part of the id, giving grand_button:255, grand_button:128 and
        // grand_button:0. Changing a value in the table therefore also changes the id the button
        // is learned under.
        make_learnable_button(button, app_, "grand_button:" + std::to_string(value), entry.label,
                              [this, value] { app_.midi.trigger_master_button(value); });
        set_control_help(button, {"Grand Master " + QString(entry.text),
                                  "Sets the grand master",
                                  {},
                                  "grand_button:" + std::to_string(value)});
        layout()->addWidget(button);
    }
}

}  // namespace orvane
