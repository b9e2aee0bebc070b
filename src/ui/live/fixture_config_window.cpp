/*
 * Lays out the patch page, a row of controls for each fixture, and opens it in a popout. The
 * address, the switches and the ILDA offsets are bound to the fixture and act when edited. Link
 * From is different: choosing an entry changes nothing until Apply Link or Copy Once reads the
 * combo's text. In the other direction, show_link puts the link in force back into the combo when
 * the fixture's link state changes. The widgets the callbacks need are kept in rows, indexed by
 * fixture.
 */
#include "ui/live/fixture_config_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "console/app.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/control_help.h"
#include "ui/widgets/fit_scroll.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

QLabel* heading(QWidget* parent, const QString& text, int chars) {
    auto* label = new QLabel(text, parent);
    set_style(label, "SubHeader.TLabel");
    // Never less than its longest word: a long heading takes two lines rather than
    // widening the window past a laptop screen.
    label->setWordWrap(true);
    int longest_word = 0;
    for (const QString& word : text.split(' ')) {
        // The two added spaces leave a little room beside the word.
        longest_word = std::max(longest_word, label->fontMetrics().horizontalAdvance(word + "  "));
    }
    // The requested width may be shorter than the text. The ILDA heading asks for 24 characters
    // but has 30, so it may wrap, though never inside a word.
    label->setMinimumWidth(std::max(char_width(label, chars), longest_word));
    return label;
}

QSpinBox* number_field(QWidget* parent, int low, int high, int chars) {
    auto* spin = new QSpinBox(parent);
    // The range has to be in place before the caller binds the field: a QSpinBox starts with 0 to
    // 99 and would cut an address of 300 down to 99.
    spin->setRange(low, high);
    spin->setFixedWidth(char_width(spin, chars) + 24);
    return spin;
}

}  // namespace

FixtureConfigPanel::FixtureConfigPanel(QWidget* parent, App& app) : QFrame(parent), app_(app) {
    set_style(this, "PopoutBody.TFrame");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(14);

    // The order gives the grid columns 0 to 6, which add_fixture_row fills by fixed numbers; a
    // column moved here must be moved there too.
    const std::pair<const char*, int> headings[] = {{"Fixture", 10},
                                                    {"Address", 8},
                                                    {"Link From", 14},
                                                    {"Enabled", 8},
                                                    {"Link Channels", 14},
                                                    {"Actions", 20},
                                                    {"ILDA Animations XY Calibration", 24}};
    for (int column = 0; column < static_cast<int>(std::size(headings)); ++column) {
        grid->addWidget(heading(this, headings[column].first, headings[column].second), 0, column);
    }
    // Entry i of rows belongs to fixture i and sits in grid row i + 1, below the headings.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) add_fixture_row(grid, i);
    // Under the rows, not beside the headings: there it made the window wider than a
    // laptop screen.
    clone_cue_data = new QCheckBox("Clone Cue Data", this);
    bind_check(clone_cue_data, app.cues.clone_copy_cue_data);
    // Fixed at grid row 5, which is free only while there are at most four fixture rows, in 1 to
    // 4. The notes follow in rows 6 and 7.
    grid->addWidget(clone_cue_data, 5, 0, 1, 3);

    const char* notes[] = {
        "Fixture config is setup/programming, so it lives here instead of the show page.",
        "ILDA calibration auto-applies only while fixture group is in ILDA animation ranges (125-224)."};
    for (int n = 0; n < 2; ++n) {
        auto* note = new QLabel(notes[n], this);
        set_style(note, "Note.TLabel");
        grid->addWidget(note, 6 + n, 0, 1, 7);
    }
    // The empty row 8 takes the spare height, so the fixture rows stay together at the top; spare
    // width goes to the Link Channels column.
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(4, 1);
}

void FixtureConfigPanel::add_fixture_row(QGridLayout* grid, int i) {
    // The callbacks below capture this reference, so the fixtures must not move in memory while
    // the panel exists.
    FixtureModel& fixture = app_.fixtures[static_cast<std::size_t>(i)];
    Row& row = rows[static_cast<std::size_t>(i)];
    const int r = i + 1;
    grid->addWidget(new QLabel(qt_text(fixture.name), this), r, 0);

    row.address = number_field(this, 1, 512, 7);
    // The callback stores the address first and then calls changed(), so whatever reacts to the
    // change reads the new value. The Enabled box below does the same.
    bind_spin(row.address, fixture.start_var, [&fixture](int value) {
        fixture.start_var.set(value);
        fixture.changed();
    });
    grid->addWidget(row.address, r, 1);

    row.link_from = new QComboBox(this);
    // The order matters: None is index 0 and fixture n is index n, which show_link relies on when
    // it adds 1 to the zero-based source.
    row.link_from->addItems({"None", "Fixture 1", "Fixture 2", "Fixture 3", "Fixture 4"});
    row.link_from->setMinimumWidth(char_width(row.link_from, 14));
    grid->addWidget(row.link_from, r, 2);
    // What the combo shows depends on both the link switch and the source, so both are followed.
    // The combo must already be stored in the row, as show_link reaches it through rows.
    follow<bool>(row.link_from, fixture.link_enabled, [this, i](const bool&) { show_link(i); });
    follow<int>(row.link_from, fixture.link_source, [this, i](const int&) { show_link(i); });

    row.enabled = new QCheckBox(this);
    bind_check(row.enabled, fixture.enabled, [&fixture](bool on) {
        fixture.enabled.set(on);
        fixture.changed();
    });
    grid->addWidget(row.enabled, r, 3);
    grid->addWidget(link_switches(fixture), r, 4);
    grid->addWidget(actions(i), r, 5);
    grid->addWidget(ilda_calibration(fixture, row), r, 6);
    // Has to come last: it uses the ILDA fields and the two action buttons, whose pointers are
    // only set by ilda_calibration and actions above.
    name_row(fixture, row);
}

void FixtureConfigPanel::name_row(const FixtureModel& fixture, const Row& row) {
    const QString name = qt_text(fixture.name);
    const QString number = "type a number, Up/Down step";
    set_control_help(row.address, {name + " Address", "The fixture's first DMX channel (1-512)", number});
    set_control_help(row.link_from, {name + " Link From", "The fixture this one follows once Apply Link is pressed",
                                     "Up/Down choose"});
    set_control_help(row.enabled, {name + " Enabled", "Off: the fixture's channels go out at 0"});
    set_control_help(row.ilda_auto, {name + " ILDA Auto", "Adds the offsets below while the group is an ILDA group"});
    set_control_help(row.ilda_x, {name + " ILDA X Offset", "Added to X Position on ILDA groups (-127 to 127)", number});
    set_control_help(row.ilda_y, {name + " ILDA Y Offset", "Added to Y Position on ILDA groups (-127 to 127)", number});
    set_control_help(row.apply_link, {name + " Apply Link", "Makes this fixture follow the one chosen in Link From"});
    set_control_help(row.copy_once, {name + " Copy Once", "Copies the chosen fixture's values once, without a link"});
}

QWidget* FixtureConfigPanel::link_switches(FixtureModel& fixture) {
    auto* switches = new QWidget(this);
    auto* switch_grid = new QGridLayout(switches);
    switch_grid->setContentsMargins(0, 0, 0, 0);
    switch_grid->setVerticalSpacing(0);
    const std::pair<const char*, Observable<bool>*> switch_of[] = {
        {"Random", &fixture.link_random},     {"Master", &fixture.link_master},
        {"Size", &fixture.link_size},         {"Scale", &fixture.link_scale},
        {"X Pos", &fixture.link_x_pos},       {"Y Pos", &fixture.link_y_pos},
        {"Rotate", &fixture.link_rot_center}, {"X Scale", &fixture.link_rot_x},
        {"Y Scale", &fixture.link_rot_y},     {"ILDA Offset", &fixture.link_ilda_offset}};
    for (int s = 0; s < static_cast<int>(std::size(switch_of)); ++s) {
        auto* box = new QCheckBox(switch_of[s].first, switches);
        bind_check(box, *switch_of[s].second);
        switch_grid->addWidget(box, s / 4, s % 4);
    }
    return switches;
}

QWidget* FixtureConfigPanel::actions(int i) {
    Row& row = rows[static_cast<std::size_t>(i)];
    auto* cell = new QWidget(this);
    auto* action_row = new QHBoxLayout(cell);
    action_row->setContentsMargins(0, 0, 0, 0);
    row.apply_link = new QPushButton("Apply Link", cell);
    row.copy_once = new QPushButton("Copy Once", cell);
    // The lambdas keep the index instead of the chosen source, so the combo is read at the moment
    // of the click.
    connect(row.apply_link, &QPushButton::clicked, this, [this, i] { apply_link(i); });
    connect(row.copy_once, &QPushButton::clicked, this, [this, i] { copy_once(i); });
    action_row->addWidget(row.apply_link);
    action_row->addWidget(row.copy_once);
    return cell;
}

QWidget* FixtureConfigPanel::ilda_calibration(FixtureModel& fixture, Row& row) {
    auto* ilda = new QWidget(this);
    auto* ilda_row = new QHBoxLayout(ilda);
    ilda_row->setContentsMargins(0, 0, 0, 0);
    row.ilda_auto = new QCheckBox("Auto", ilda);
    bind_check(row.ilda_auto, fixture.ilda_calibration_enabled);
    ilda_row->addWidget(row.ilda_auto);
    ilda_row->addWidget(new QLabel("X", ilda));
    row.ilda_x = number_field(ilda, -127, 127, 5);
    // Bound without a callback of its own, unlike the address, so no changed() call is made from
    // here.
    bind_spin(row.ilda_x, fixture.ilda_x_offset);
    ilda_row->addWidget(row.ilda_x);
    ilda_row->addWidget(new QLabel("Y", ilda));
    row.ilda_y = number_field(ilda, -127, 127, 5);
    bind_spin(row.ilda_y, fixture.ilda_y_offset);
    ilda_row->addWidget(row.ilda_y);
    ilda_row->addStretch(1);
    return ilda;
}

void FixtureConfigPanel::show_link(int fixture_index) {
    const FixtureModel& fixture = app_.fixtures[static_cast<std::size_t>(fixture_index)];
    const int source = fixture.link_source.get();
    // A source outside the fixture list is shown as None, just like a link that is switched off.
    // Source 2 with the link on selects index 3, Fixture 3.
    const bool linked = fixture.link_enabled.get() && source >= 0 && source < static_cast<int>(app_.fixtures.size());
    rows[static_cast<std::size_t>(fixture_index)].link_from->setCurrentIndex(linked ? source + 1 : 0);
}

void FixtureConfigPanel::apply_link(int fixture_index) {
    QComboBox* combo = rows[static_cast<std::size_t>(fixture_index)].link_from;
    // The choice is copied out of the combo before the call, because link changes made during it
    // can run show_link and move the selection.
    const std::string shown = app_.links.apply_link(fixture_index, std_text(combo->currentText()));
    // The combo ends on the text that apply_link returns, which need not be the one chosen. As the
    // combo is not editable, a text without a matching entry leaves the selection alone.
    combo->setCurrentText(qt_text(shown));
}

void FixtureConfigPanel::copy_once(int fixture_index) {
    // Uses the entry showing now, whether or not it was ever applied as a link, and leaves the
    // combo as it is.
    app_.links.copy_once(fixture_index,
                         std_text(rows[static_cast<std::size_t>(fixture_index)].link_from->currentText()));
}

void open_fixture_config_window(Host& host) {
    // The builder captures the host by reference, so the host must outlive the popout.
    host.popouts.open_popout("fixture_tools", "Orvane Studio Fixture Config", "1440x520", true,
                             [&host](QWidget* window) {
                                 // Well below the opening size of 1440x520, so the window can be
                                 // shrunk on a small screen, with the panel placed in it through
                                 // scroll_to_fit.
                                 window->setMinimumSize(640, 360);
                                 scroll_to_fit(window, new FixtureConfigPanel(window, host.app));
                             });
}

}  // namespace orvane
