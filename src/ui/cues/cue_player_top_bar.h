#pragma once
// The Cue Player's top bar: the tiles' zoom and its lock, which panes show, the selected
// cue and its commands, and blackout / enable output.
#include <QFrame>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QPushButton;

namespace orvane {

class App;

class CuePlayerTopBar : public QFrame {
public:
    struct Actions {
        std::function<void()> rebuild_grid;
        std::function<void(bool)> show_playlist;
    };
    CuePlayerTopBar(QWidget* parent, App& app, Actions actions);

    double zoom_x() const;
    double zoom_y() const;
    // The selector lists names and shows the selected cue among them.
    void list_cues(const std::vector<std::string>& names);

private:
    void add_zoom(QHBoxLayout* row);
    void add_toggles(QHBoxLayout* row);
    void add_selector(QHBoxLayout* row);
    void add_commands(QHBoxLayout* row);
    QPushButton* add_button(QHBoxLayout* row, const char* text, std::function<void()> command);
    void select_chosen();
    void set_zoom(QDoubleSpinBox* changed, QDoubleSpinBox* other, double value);

    App& app_;
    Actions actions_;
    QDoubleSpinBox* zoom_x_ = nullptr;
    QDoubleSpinBox* zoom_y_ = nullptr;
    QCheckBox* lock_ = nullptr;
    bool zoom_guard_ = false;
    QComboBox* selector_ = nullptr;
};

}  // namespace orvane
