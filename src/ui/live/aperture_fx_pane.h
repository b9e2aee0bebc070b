#pragma once
// The Aperture FX tab of a fixture's Advanced DMX page: the projector's built-in full
// aperture effects, kept behind a lock that is released once per session.
#include <QFrame>

class QLabel;
class QPushButton;

namespace orvane {

class App;
class BoundedRangeSlider;
class FixtureModel;

class ApertureFxPane : public QFrame {
    Q_OBJECT
public:
    ApertureFxPane(QWidget* parent, App& app, FixtureModel& model);

    void unlock();
    void randomize();
    // Enables the controls and words the lock for the session's unlock state.
    void refresh_lock();

    BoundedRangeSlider* effect_slider = nullptr;
    BoundedRangeSlider* speed_slider = nullptr;
    QLabel* unlock_label = nullptr;
    QPushButton* unlock_button = nullptr;

private:
    QWidget* build_lock_row();

    App& app_;
    FixtureModel& model_;
};

}  // namespace orvane
