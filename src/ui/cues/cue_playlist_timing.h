#pragma once
// The playlist pane's timing settings: default time and beats of new entries, the mode
// (ms / bpm / sound) with the shared tempo, and the sound mode's peak detection.
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace orvane {

class App;
class PlaylistEditor;

class CuePlaylistTiming {
public:
    CuePlaylistTiming(QWidget* pane, QVBoxLayout* column, App& app, PlaylistEditor& editor,
                      std::function<void()> mode_changed);

    // Every field shows the working value (after the working state was reloaded).
    void show_working_values();

private:
    QHBoxLayout* defaults_row(QWidget* pane);
    QHBoxLayout* mode_row(QWidget* pane);
    QHBoxLayout* peaks_row(QWidget* pane);
    QSpinBox* whole(QWidget* pane, QHBoxLayout* row, const char* label, int low, int high, int& field);

    App& app_;
    PlaylistEditor& editor_;
    std::function<void()> mode_changed_;
    QSpinBox* default_ms_ = nullptr;
    QDoubleSpinBox* default_beats_ = nullptr;
    QComboBox* mode_ = nullptr;
    QDoubleSpinBox* threshold_ = nullptr;
    QSpinBox* cooldown_ = nullptr;
    QSpinBox* smooth_ = nullptr;
};

}  // namespace orvane
