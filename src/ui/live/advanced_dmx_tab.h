#pragma once
// The raw-channel page of one fixture: a row for every channel of the profile in force,
// and the two program-wide safety gates (Aperture FX lock and the X/Y Scale speed zone)
// that keep full-aperture effects and flip speeds off the wire until released.
#include <QFrame>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_streamer.h"

class QLabel;
class QPushButton;
class QWidget;

namespace orvane {

class App;
class ApertureFxPane;
class ChannelDisplay;
struct ChannelEntry;
class FixtureModel;
class MiniSlider;
class SafeScrollFrame;

class AdvancedDMXTab : public QFrame {
    Q_OBJECT
public:
    AdvancedDMXTab(QWidget* master, App& app, FixtureModel& model);
    ~AdvancedDMXTab() override;

    // Rebuilds the channel rows for the channel map in force.
    void rebuild();
    void toggle_scale_speed_zone();
    void refresh_aperture_fx_lock();
    void refresh_scale_speed_gate();
    // Restyles the rows for what the values in force make active.
    void update_highlights();
    // Beside each row whose channel the wire carries below its setting, the reason.
    void show_held_notes(const DmxFrame& wire);

    App& app;
    FixtureModel& model;
    QWidget* rows_frame = nullptr;
    std::vector<QPointer<MiniSlider>> fx_raw_sliders;
    std::vector<QPointer<QLabel>> fx_raw_hint_labels;
    QLabel* scale_speed_label = nullptr;
    QPushButton* scale_speed_button = nullptr;
    SafeScrollFrame* raw_scroll = nullptr;
    ApertureFxPane* aperture_fx() const { return aperture_fx_; }

protected:
    // Hidden pages are not refreshed with the monitor's cycle; a page shown catches up.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_header();
    QWidget* build_safety_row();
    QWidget* build_raw_channels(QWidget* parent);
    void clear_rows();
    void add_channel_row(const ChannelEntry& entry, int r);

    struct Row {
        std::string key;
        QPointer<QFrame> frame;
        QPointer<MiniSlider> slider;
    };
    std::vector<Row> rows_;
    // The mode-text adapters of the rows; dropped with the rows at every rebuild.
    std::vector<std::shared_ptr<ChannelDisplay>> mode_displays_;
    const ChannelEntry* rows_built_for_ = nullptr;
    ApertureFxPane* aperture_fx_ = nullptr;
};

}  // namespace orvane
