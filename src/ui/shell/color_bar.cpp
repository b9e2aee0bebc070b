/*
 * Shows the current fixture's colour beside a mode control and a row of quick colour buttons. A
 * click on a quick button goes to the App and repaints nothing here. The swatch and the mode
 * control catch up in sync_from_current(), which reads the colour value back from the current
 * fixture.
 */
#include "ui/shell/color_bar.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <stdexcept>

#include "console/app.h"
#include "core/channel_tables.h"
#include "midi/button_targets.h"
#include "preview/preview_colors.h"
#include "ui/qt/text.h"
#include "ui/shell/top_color_mode_control.h"
#include "ui/widgets/char_label.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/styles.h"

namespace orvane {

ColorBar::ColorBar(QWidget* parent, App& app) : QWidget(parent), app_(app) {
    auto* holder_layout = new QHBoxLayout(this);
    holder_layout->setContentsMargins(10, 0, 0, 0);
    auto* bar = new QGroupBox(" COLOR MODE / CURRENT FIXTURE ", this);
    set_style(bar, "Panel.TLabelframe");
    bar->setAlignment(Qt::AlignHCenter);
    holder_layout->addWidget(bar);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(4, 8, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);

    swatch_ = new QFrame(bar);
    swatch_->setFixedSize(72, 54);
    set_fill(swatch_, "#ffffff", "#4a5d6e");
    grid->addWidget(swatch_, 0, 0, 2, 1, Qt::AlignCenter);
    grid->setColumnMinimumWidth(0, 78);

    mode_control_ = new TopColorModeControl(bar, app_);
    grid->addWidget(mode_control_, 0, 1, 1, 7);
    grid->addWidget(build_quick_buttons(bar), 1, 1, 1, 7);
    // The control and the buttons span columns 1 to 7, whose stretches add up to 3 + 6 = 9 against
    // 1 for the swatch's column.
    for (int column = 0; column < 8; ++column) grid->setColumnStretch(column, column == 1 ? 3 : 1);
}

QWidget* ColorBar::build_quick_buttons(QWidget* parent) {
    auto* row = new QFrame(parent);
    set_style(row, "QuickColors.TFrame");
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (const NamedColor& colour : FIXED_COLORS) {
        // The button shows the first three letters, so White reads "Whi".
        const QString name = qt_text(colour.name);
        auto* button = new CharButton(5, name.left(3), row);
        // A colour without a swatch of its own gets a neutral grey.
        const QString background = colour.swatch.empty() ? "#777777" : qt_text(colour.swatch);
        const bool dark_text = colour.name == "White" || colour.name == "Yellow";
        set_style(button, "QuickColor.TButton");
        set_button_colors(button, background, dark_text ? "#000000" : "#ffffff");
        button->setMinimumWidth(char_width(button, 2));  // the seven share what room there is
        button->setFocusPolicy(Qt::TabFocus);
        // The lambdas run long after this loop pass, so they hold their own copies of the name and
        // the value.
        const std::string colour_name(colour.name);
        const int value = colour.value;
        connect(button, &QPushButton::clicked, this,
                [this, colour_name, value] { app_.midi.handle_quick_color_button(colour_name, value); });
        make_learnable_control(
            button, app_, [value] { return quick_color_target(value); },
            [colour_name] { return "Quick Color " + colour_name; }, true);
        buttons->addWidget(button, 1);
        // Same order as FIXED_COLORS, so an index into quick_buttons() is also an index into that
        // table.
        quick_buttons_.push_back(button);
    }
    return row;
}

void ColorBar::sync_from_current() {
    try {
        const int value = app_.profile.current_fixture().get("color");
        mode_control_->set_from_value(value);
        // The swatch comes second: if reading the value or setting the control throws, it keeps
        // its previous colour and the status line gets the reason.
        set_fill(swatch_, qt_text(preset_swatch_near(value)), "#4a5d6e");
    } catch (const std::exception& e) {
        app_.status.set(std::string("Colour display failed: ") + e.what());
    }
}

}  // namespace orvane
