#pragma once
// The Settings window's "Sound" page: the input and its tuning for sound-reactive play, a
// live level meter with the peak detector's lamp, and auto-calibration.
#include <QFrame>

#include "audio/peak_meter.h"
#include "core/scheduler.h"
#include "core/signal.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace orvane {

class App;
class Diagnostics;
struct Host;

class SettingsSoundPage : public QFrame {
    Q_OBJECT
public:
    // The meter's tick also lets diagnostics see the sends, between its own ticks.
    SettingsSoundPage(QWidget* parent, Host& host, Diagnostics& diagnostics);
    ~SettingsSoundPage() override;

    // Lists the inputs again (off the interface thread); the combo fills in when done.
    void refresh_sound_inputs();
    void run_auto_calibration();
    void sound_meter_tick();
    // The meter stops; what it opened stays open.
    void stop_timer();

    QComboBox* input_combo = nullptr;
    QLabel* input_missing = nullptr;
    QFrame* meter_bar = nullptr;
    QFrame* meter_fill = nullptr;
    QLabel* meter_text = nullptr;
    QFrame* peak_lamp = nullptr;
    QLabel* peak_state = nullptr;
    QPushButton* calibrate_button = nullptr;
    PeakMeter meter;

private:
    void add_input_row(QGridLayout* grid, QWidget* box);
    void add_tuning_rows(QGridLayout* grid, QWidget* box);
    QHBoxLayout* build_meter_row(QWidget* box);
    QHBoxLayout* build_actions(QWidget* box, Host& host);
    void show_reading(const MeterReading& reading);
    void fill_sound_inputs();
    void show_missing();
    void schedule_meter();

    App& app_;
    Diagnostics& diagnostics_;
    TimerId meter_after_id_ = 0;
    Signal<>::Connection listed_connection_ = 0;
};

}  // namespace orvane
