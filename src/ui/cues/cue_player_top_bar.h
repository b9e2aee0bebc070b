#pragma once
// The Cue Player's top bar: first the output's state with Enable and PANIC, then the
// tiles' zoom and its lock, which panes show, the selected cue and its commands.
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
class OutputStateBar;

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
    OutputStateBar* state() const { return state_; }
    QPushButton* panic_button() const { return panic_; }

private:
    void add_safety(QHBoxLayout* row);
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
    OutputStateBar* state_ = nullptr;
    QPushButton* panic_ = nullptr;
};

}  // namespace orvane
