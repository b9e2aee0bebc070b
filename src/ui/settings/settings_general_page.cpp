/*
 * Lays out the General page and binds its controls to the engine's observable values, so that
 * edits and outside changes meet in the same state. A typed target goes through type_target(),
 * which may refuse it. A node search runs from find_nodes() through the finder to
 * show_found_nodes(), which fills found_nodes and the visible list together; use_node() later
 * turns a list row back into an entry of found_nodes. The buttons run their operations through
 * guarded wrappers.
 */
#include "ui/settings/settings_general_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "console/app.h"
#include "core/text.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_button.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/qt/text.h"
#include "ui/settings/settings_controls.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// The address a reply came from first, its bind index when it is one of several, and
// any other address the reply claims, marked: that one is never used.
QString node_text(const ArtNode& node) {
    QStringList universes;
    for (int universe : node.universes) universes << QString::number(universe);
    QString address = qt_text(node.ip);
    if (node.bind_index > 1) address += QString(" (bind %1)").arg(node.bind_index);
    if (!node.claimed_ip.empty()) address += QString(" [! claims %1]").arg(qt_text(node.claimed_ip));
    // The four texts are passed to one arg() call, which fills all the places in a single pass.
    // With chained calls, a "%2" inside a name sent by a node would be taken for a place to fill.
    // A node with universes 0 and 1 ends in "universes 0, 1".
    return QString("%1   %2   %3   %4")
        .arg(address, qt_text(node.short_name), qt_text(node.long_name),
             universes.isEmpty() ? QString("no DMX outputs") : "universes " + universes.join(", "));
}

// The item is created without a list and belongs to the caller until addItem() hands it to the
// list widget.
QListWidgetItem* node_item(const ArtNode& node) {
    auto* item = new QListWidgetItem(node_text(node));
    if (!node.claimed_ip.empty()) {
        item->setToolTip(QString("This reply came from %1 but names %2 as its address. Only %1 is used.")
                             .arg(qt_text(node.ip), qt_text(node.claimed_ip)));
    }
    return item;
}

// A row of controls that sits in one form cell.
QHBoxLayout* cell_row(QWidget* cell) {
    // Constructing the layout with the cell installs it there, so the cell must not have a layout
    // yet.
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

}  // namespace

SettingsGeneralPage::SettingsGeneralPage(QWidget* parent, Host& host, const SettingsCommands& commands)
    : QFrame(parent), finder(host.app.scheduler), host_(host), app_(host.app), commands_(commands) {
    set_style(this, "PopoutBody.TFrame");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    add_target_rows(grid);
    add_output_rows(grid);
    // Rows 0 to 2 belong to the target and 3 to 7 to the output. The four switches take 8 to 11,
    // so row becomes 12: the right column spans rows 0 to 11, the updates panel goes into row 13,
    // and the empty row 12 between them takes up spare height. Another switch moves all of this
    // along by itself, but another output row means changing the 8.
    const int row = add_switches(grid, 8);
    grid->addWidget(build_output_column(), 0, 3, row, 1, Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    grid->addWidget(build_updates(), row + 1, 0, 1, 4);
    grid->setRowStretch(row, 1);
}

// "Target IP" with Find Nodes, and the answers beneath it (hidden until a search).
void SettingsGeneralPage::add_target_rows(QGridLayout* grid) {
    auto* target_cell = new QWidget(this);
    auto* target_column = new QVBoxLayout(target_cell);
    target_column->setContentsMargins(0, 0, 0, 0);
    auto* target_row = new QWidget(target_cell);
    QHBoxLayout* target_layout = cell_row(target_row);
    target_edit = new QLineEdit(target_row);
    target_edit->setFixedWidth(char_width(target_edit, 24));
    // Typed text is handed to type_target() rather than written straight to target_ip, so a
    // refused address leaves the target in force as it was.
    bind_line_edit(target_edit, app_.output.target_ip, [this](const std::string& text) { type_target(text); });
    target_layout->addWidget(target_edit);
    find_nodes_button = new QPushButton("Find Nodes", target_row);
    connect(find_nodes_button, &QPushButton::clicked, this,
            [this] { guarded(app_, "Find Nodes", [this] { find_nodes(); }); });
    target_layout->addWidget(find_nodes_button);
    target_column->addWidget(target_row);
    target_problem = text_label("", target_cell, "Caption.TLabel");
    target_problem->setWordWrap(true);
    target_problem->hide();
    target_column->addWidget(target_problem);
    // A target set from elsewhere (a file, a node picked) is no longer the refused text.
    follow<std::string>(target_problem, app_.output.target_ip, [this](const std::string&) { target_problem->hide(); });
    form_row(grid, 0, 0, "Target IP", target_cell);

    node_status = text_label("", this, "Note.TLabel");
    node_status->setWordWrap(true);
    node_status->hide();
    grid->addWidget(node_status, 1, 0, 1, 2);
    node_list = new QListWidget(this);
    node_list->setMaximumHeight(120);
    node_list->hide();
    // The list row is used as an index into found_nodes. Sorting or filtering the widget would
    // break that match and select the wrong node.
    connect(node_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { guarded(app_, "Use Node", [&] { use_node(node_list->row(item)); }); });
    grid->addWidget(node_list, 2, 0, 1, 2);
}

void SettingsGeneralPage::add_output_rows(QGridLayout* grid) {
    OutputEngine& output = app_.output;
    form_row(grid, 3, 0, "Universe", int_spin(this, 0, 32767, output.universe));
    form_row(grid, 4, 0, "Profile", build_profile_combo());
    form_row(grid, 5, 0, "FPS", int_spin(this, 1, 60, output.fps));
    form_row(grid, 6, 0, "Master Dimmer",
             int_spin(this, 0, 255, output.grand(), [&output](int value) { output.set_grand(value); }));
    auto* wheel_row = new QWidget(this);
    QHBoxLayout* wheel_layout = cell_row(wheel_row);
    wheel_layout->addWidget(int_spin(wheel_row, 1, 20, app_.profile.mouse_wheel_step));
    wheel_layout->addWidget(text_label("Shift + wheel = 2x step", wheel_row, "Note.TLabel"));
    form_row(grid, 7, 0, "Mouse Wheel Step", wheel_row);
}

QComboBox* SettingsGeneralPage::build_profile_combo() {
    profile_combo = new QComboBox(this);
    // The order counts: the follower below selects by index, 0 for 16 channels and 1 for 20.
    profile_combo->addItems({"16CH Profile", "20CH Profile"});
    profile_combo->setEditable(false);
    follow<std::string>(profile_combo, app_.profile.mode_var, [this](const std::string& mode) {
        // Showing a mode set elsewhere must not look like a change made in the combo, so its
        // signals are held back while the index moves.
        QSignalBlocker quiet(profile_combo);
        profile_combo->setCurrentIndex(parse_profile_mode(mode) == ProfileMode::ch20 ? 1 : 0);
    });
    // Only the operator's choice of the other profile switches: it resets every start
    // address and value, so choosing the one in force (or a load setting the mode
    // while the window is open) must not.
    connect(profile_combo, &QComboBox::textActivated, this, [this](const QString& text) {
        guarded(app_, "Profile", [&] {
            // The item text, such as "20CH Profile", is parsed and written back in the form
            // profile_mode_text() gives, so that it can be compared with current_mode_name().
            const std::string mode(profile_mode_text(parse_profile_mode(std_text(text))));
            if (mode != app_.profile.current_mode_name()) app_.profile.load_mode(mode);
        });
    });
    return profile_combo;
}

int SettingsGeneralPage::add_switches(QGridLayout* grid, int row) {
    // The lambda advances the row parameter itself: each call takes the next grid row, and what
    // remains at the end is the first free one.
    const auto check = [&](const char* text, Observable<bool>& value) {
        auto* box = new QCheckBox(text, this);
        bind_check(box, value);
        grid->addWidget(box, row++, 0, 1, 2);
    };
    check("Auto Name Cue", app_.cues.auto_name_cue);
    check("Clone Copies Cue Data", app_.cues.clone_copy_cue_data);
    // The main window follows this value and shows or hides the tab at once.
    check("Show Cue Builder Tab", app_.cues.show_cue_builder_tab);
    check("Save On Close", app_.persistence.save_on_close);
    return row;
}

// The output's state and commands, the main configuration's and the cue files'.
QWidget* SettingsGeneralPage::build_output_column() {
    App& app = app_;
    // The click handlers below capture this reference, which means the engine itself and not a
    // local of this function. They stay valid after the function returns, for as long as the
    // engine lives.
    OutputEngine& output = app.output;
    auto* side = new QWidget(this);
    auto* side_column = new QVBoxLayout(side);
    side_column->setContentsMargins(0, 0, 0, 0);
    auto* status_row = new QHBoxLayout();
    status_row->addWidget(text_label("Status", side));
    auto* indicator = new QLabel(side);
    bind_label(indicator, output.send_indicator());
    bind_style(indicator, output.send_indicator_style());
    status_row->addWidget(indicator, 1);
    side_column->addLayout(status_row);
    auto* connect_button = guarded_button(side, "Connect Output [F5]", app, [&output] { output.start_output(); });
    bind_style(connect_button, output.connect_style());
    side_column->addWidget(connect_button);
    auto* disconnect_button = guarded_button(side, "Disconnect Output [F6]", app, [&output] { output.stop_output(); });
    bind_style(disconnect_button, output.disconnect_style());
    side_column->addWidget(disconnect_button);
    side_column->addWidget(guarded_button(side, "Send Once", app, [&output] { output.send_once(false); }));
    side_column->addWidget(save_main_config_button(side, host_));
    // A local reference lets the handler capture the Host object directly, without holding this
    // page.
    Host& host = host_;
    side_column->addWidget(
        guarded_button(side, "Load Main Config", app, [&host] { host.commands.run(Command::open_load_main_config); }));
    side_column->addWidget(build_cue_files(side));
    side_column->addStretch(1);
    return side;
}

QGroupBox* SettingsGeneralPage::build_cue_files(QWidget* parent) {
    auto* cue_files = panel(" Cue Files ", parent);
    auto* cue_column = new QVBoxLayout(cue_files);
    CueLibrary& cues = app_.cues;
    cue_column->addWidget(guarded_button(cue_files, "Save Cues", app_, [&cues] { cues.save_session_cues(false); }));
    cue_column->addWidget(guarded_button(cue_files, "Load Cues", app_, [&cues] { cues.load_session_cues(false); }));
    cue_column->addWidget(optional_button("New Cue File", cue_files, app_, commands_.new_cue_file));
    return cue_files;
}

QGroupBox* SettingsGeneralPage::build_updates() {
    auto* updates = panel(" Updates ", this);
    auto* updates_grid = new QGridLayout(updates);
    UpdateCheck& update = app_.update;
    updates_grid->addWidget(text_label("Current Version", updates), 0, 0);
    updates_grid->addWidget(text_label(qt_text(APP_VERSION), updates, "Reading.TLabel"), 0, 1);
    // Adds a caption and a label that follows the value, and returns that label so the caller can
    // adjust it, as is done for the status row.
    const auto bound_row = [&](int at, const char* label, Observable<std::string>& value, const char* style) {
        updates_grid->addWidget(text_label(label, updates), at, 0);
        auto* shown = text_label("", updates, style);
        bind_label(shown, value);
        updates_grid->addWidget(shown, at, 1);
        return shown;
    };
    bound_row(1, "Latest Version", update.update_latest_version, "Caption.TLabel");
    bound_row(2, "Last Check", update.update_checked_at, "Note.TLabel");
    QLabel* status = bound_row(3, "Status", update.update_status, nullptr);
    // A long status message breaks into lines within 600 pixels instead of pushing the page wider.
    status->setWordWrap(true);
    status->setMaximumWidth(600);
    auto* update_buttons = new QHBoxLayout();
    update_buttons->addWidget(
        guarded_button(updates, "Check For Updates", app_, [&update] { update.check_for_updates(true); }));
    update_buttons->addWidget(optional_button("Get Update", updates, app_, commands_.get_update));
    update_buttons->addStretch(1);
    updates_grid->addLayout(update_buttons, 4, 0, 1, 2);
    updates_grid->setColumnMinimumWidth(0, char_width(updates, 18));
    updates_grid->setColumnStretch(2, 1);
    return updates;
}

bool SettingsGeneralPage::type_target(const std::string& text) {
    // An empty answer means the target was accepted; anything else is the reason for refusing it.
    // After a refusal the reason is shown with the address still in force, for example "The target
    // stays 10.0.0.5." at the end. After a success the text is emptied and the label hidden, which
    // clears an earlier refusal.
    const std::string problem = app_.output.set_target_ip(text);
    target_problem->setText(
        qt_text(problem + (problem.empty() ? "" : " The target stays " + app_.output.target_ip.get() + ".")));
    target_problem->setVisible(!problem.empty());
    return problem.empty();
}

void SettingsGeneralPage::find_nodes() {
    // The search uses what stands in the field, which may differ from the stored target. Such text
    // is first put through type_target(); if it is refused, the search ends here, with the reason
    // beside the field and the earlier results still listed.
    const std::string target = trimmed_text(std_text(target_edit->text()));
    if (target != app_.output.target_ip.get() && !type_target(target)) return;
    // Both are emptied together, because a row left in the list would no longer have its entry in
    // found_nodes.
    found_nodes.clear();
    node_list->clear();
    node_list->show();
    node_status->show();
    std::string error;
    const bool started = finder.find(
        target, [this](const NodeSearch& search) { show_found_nodes(search); }, error);
    // On failure the button has not been disabled yet, so the operator can try again at once.
    if (!started) {
        node_status->setText("Find Nodes failed: " + qt_text(error));
        return;
    }
    // show_found_nodes() enables the button again. This relies on the callback coming after find()
    // has returned: if it ran inside the call, these two lines would leave the button disabled and
    // cover the result with the polling text.
    find_nodes_button->setEnabled(false);
    node_status->setText(QString("Polling %1 for 2 s...").arg(qt_text(target)));
}

void SettingsGeneralPage::show_found_nodes(const NodeSearch& search) {
    // The nodes are copied into the page because use_node() needs them after the search object
    // passed here is out of reach.
    found_nodes = search.nodes;
    node_list->clear();
    for (const ArtNode& node : found_nodes) node_list->addItem(node_item(node));
    QString text = found_nodes.empty()
                       ? QString("No node answered.")
                       : QString("%1 node(s) answered; double-click one to use it.").arg(found_nodes.size());
    // The finder's note is added whether or not a node answered, so "No node answered." can be
    // followed by an explanation.
    if (!search.note.empty()) text += " " + qt_text(search.note);
    node_status->setText(text);
    find_nodes_button->setEnabled(true);
}

void SettingsGeneralPage::use_node(int row) {
    // QListWidget::row() gives -1 for an item it does not hold, and a new search empties
    // found_nodes; either way the pick is ignored.
    if (row < 0 || row >= static_cast<int>(found_nodes.size())) return;
    const ArtNode& node = found_nodes[static_cast<std::size_t>(row)];
    // The address the reply came from is set directly, without type_target(), and claimed_ip is
    // left out of it. The change also hides a refusal still shown beside the field.
    app_.output.target_ip.set(node.ip);
    // A node listing universes 3 and 4 sets universe 3, and the status line ends in ", universe
    // 3."; a node listing none leaves the universe unchanged and out of the message.
    if (!node.universes.empty()) app_.output.universe.set(node.universes.front());
    app_.status.set("Art-Net target set to " + node.ip +
                    (node.universes.empty() ? "" : ", universe " + std::to_string(node.universes.front())) + ".");
}

}  // namespace orvane
