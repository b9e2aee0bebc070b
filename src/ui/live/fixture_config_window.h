#pragma once
// The Fixture Config window: each fixture's address, enable switch, link source and
// link channels, the one-off copy, and the ILDA position calibration.
#include <QFrame>
#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;
class QSpinBox;
class QWidget;

namespace orvane {

class App;
class FixtureModel;
struct Host;

class FixtureConfigPanel : public QFrame {
    Q_OBJECT
public:
    FixtureConfigPanel(QWidget* parent, App& app);

    void apply_link(int fixture_index);
    void copy_once(int fixture_index);

    struct Row {
        QSpinBox* address = nullptr;
        QComboBox* link_from = nullptr;
        QCheckBox* enabled = nullptr;
        QPushButton* apply_link = nullptr;
        QPushButton* copy_once = nullptr;
        QCheckBox* ilda_auto = nullptr;
        QSpinBox* ilda_x = nullptr;
        QSpinBox* ilda_y = nullptr;
    };
    std::array<Row, 4> rows;
    QCheckBox* clone_cue_data = nullptr;

private:
    void add_fixture_row(QGridLayout* grid, int fixture_index);
    // Names and tooltips of one fixture's row: the headings say what a column is, the name says whose.
    void name_row(const FixtureModel& fixture, const Row& row);
    QWidget* link_switches(FixtureModel& fixture);
    QWidget* actions(int fixture_index);
    QWidget* ilda_calibration(FixtureModel& fixture, Row& row);
    void show_link(int fixture_index);
    App& app_;
};

// Opens the window ("fixture_tools" pop-out), or closes it when it is open.
void open_fixture_config_window(Host& host);

}  // namespace orvane
