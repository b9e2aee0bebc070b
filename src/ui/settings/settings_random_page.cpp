/*
 * Builds the Random page as one panel whose controls are bound directly to the looks and sound
 * settings, so the page keeps no values of its own. The grid is shared: the constructor places the
 * note in row 0 and the save button in row 8, add_switches() fills rows 1 to 4, and
 * add_trigger_settings() rows 5 to 7. Adding a row in one of them means moving those below it.
 */
#include "ui/settings/settings_random_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "console/app.h"
#include "ui/host/host.h"
#include "ui/settings/settings_controls.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {

SettingsRandomPage::SettingsRandomPage(QWidget* parent, Host& host) : QFrame(parent), app_(host.app) {
    set_style(this, "PopoutBody.TFrame");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    auto* box = panel(" RANDOMIZE EFFECT / MOTION ", this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(text_label("These toggles control what the Random button changes.", box, "Note.TLabel"), 0, 0, 1,
                    4);
    add_switches(grid, box);
    add_trigger_settings(grid, box);
    grid->addWidget(save_main_config_button(box, host), 8, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    column->addWidget(box);
    column->addStretch(1);
}

void SettingsRandomPage::add_switches(QGridLayout* grid, QWidget* box) {
    // The reference member ties an entry to the live setting, so the tables can vanish on return
    // while the check boxes stay bound to the settings.
    struct Switch {
        const char* text;
        Observable<bool>& value;
    };
    const Switch left[] = {{"Strobe", app_.looks.randomize_strobe},
                           {"Color", app_.looks.randomize_color},
                           {"Color Flow", app_.looks.randomize_color_flow},
                           {"Gradient", app_.looks.randomize_gradient}};
    const Switch right[] = {{"Wave", app_.looks.randomize_wave},
                            {"Auto Scale", app_.looks.randomize_auto_scale},
                            {"Center Rotate", app_.looks.randomize_rotate},
                            {"Sound Mode (Audio Peak Trigger)", app_.sound.randomize_effect_sound}};
    // The bound must equal the length of both tables, since the pairs below carry them as plain
    // pointers without a size. With i = 3, "Gradient" goes into row 4 at column 0 and "Sound Mode
    // (Audio Peak Trigger)" into row 4 at column 2.
    for (int i = 0; i < 4; ++i) {
        for (const auto& [switches, col] : {std::pair{left, 0}, std::pair{right, 2}}) {
            auto* check = new QCheckBox(switches[i].text, box);
            bind_check(check, switches[i].value);
            // Spanning two columns lines a check box up with a label and its control in the form
            // rows beneath.
            grid->addWidget(check, 1 + i, col, 1, 2);
        }
    }
}

// The peak that fires the Random button while sound mode is on.
void SettingsRandomPage::add_trigger_settings(QGridLayout* grid, QWidget* box) {
    grid->addWidget(text_label("Audio Trigger Settings (for Sound Mode)", box, "Note.TLabel"), 5, 0, 1, 4);
    SoundTriggers& sound = app_.sound;
    form_row(grid, 6, 0, "Audio Peak Threshold",
             double_spin(box, PEAK_THRESHOLD_RANGE, 0.01, 2, sound.random_sound_peak_threshold));
    auto* band = new QComboBox(box);
    band->addItems({"full", "low", "mid", "high"});
    bind_combo(band, sound.random_sound_peak_band);
    form_row(grid, 6, 2, "Audio Band", band);
    form_row(grid, 7, 0, "Cooldown (s)", double_spin(box, {0.05, 5.0}, 0.05, 2, sound.random_sound_peak_cooldown_s));
    form_row(grid, 7, 2, "Release (s)", double_spin(box, {0.03, 7.0}, 0.01, 2, sound.random_sound_peak_release_s));
}

}  // namespace orvane
