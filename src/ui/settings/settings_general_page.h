#pragma once
// The Settings window's "General" page: where and how the output sends, finding Art-Net
// nodes, the console's switches, the output and cue file commands, and updates.
#include <QFrame>
#include <string>
#include <vector>

#include "core/node_finder.h"
#include "ui/settings/settings_commands.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvane {

class App;
struct Host;

class SettingsGeneralPage : public QFrame {
    Q_OBJECT
public:
    SettingsGeneralPage(QWidget* parent, Host& host, const SettingsCommands& commands);

    void find_nodes();
    // The operator's typed target: set when it is an IPv4 address, else refused beside
    // the field with the reason. Returns whether it was set.
    bool type_target(const std::string& text);
    // The node the operator picked from the list: its address, and its first universe.
    void use_node(int row);

    QLineEdit* target_edit = nullptr;
    QLabel* target_problem = nullptr;
    QPushButton* find_nodes_button = nullptr;
    QListWidget* node_list = nullptr;
    QLabel* node_status = nullptr;
    QComboBox* profile_combo = nullptr;
    NodeFinder finder;
    std::vector<ArtNode> found_nodes;

private:
    void add_target_rows(QGridLayout* grid);
    void add_output_rows(QGridLayout* grid);
    QComboBox* build_profile_combo();
    // The console's switches from row on; returns the row after them.
    int add_switches(QGridLayout* grid, int row);
    QWidget* build_output_column();
    QGroupBox* build_cue_files(QWidget* parent);
    QGroupBox* build_updates();
    void show_found_nodes(const NodeSearch& search);

    Host& host_;
    App& app_;
    SettingsCommands commands_;
};

}  // namespace orvane
