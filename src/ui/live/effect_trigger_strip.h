#pragma once
// The EFFECT TRIGGERS strip of a fixture page: per effect an On/Off and a Trigger
// button that MIDI can learn, the auto-trigger settings, and the global tempo with Tap.
#include <QGroupBox>
#include <QPointer>
#include <map>
#include <string>

class QDoubleSpinBox;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace orvane {

class App;
class FixtureModel;

class EffectTriggerStrip : public QGroupBox {
    Q_OBJECT
public:
    EffectTriggerStrip(QWidget* parent, App& app, FixtureModel& model);

    // The buttons of one effect (all for an empty key) show whether its switch is on.
    void update_buttons(const std::string& changed_key = "");

    struct TriggerButtons {
        QPointer<QPushButton> on_off;
        QPointer<QPushButton> trigger;
    };
    std::map<std::string, TriggerButtons> buttons;
    QDoubleSpinBox* bpm_spin = nullptr;

private:
    void add_effect_row(QGridLayout* grid, int row, const char* title, const std::string& key);
    QPushButton* trigger_button(const QString& text, const std::string& key, const std::string& mode,
                                const std::string& label, int characters);
    void add_tempo_row(QVBoxLayout* column);

    App& app_;
    FixtureModel& model_;
};

}  // namespace orvane
