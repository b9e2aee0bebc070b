#pragma once
// The show page of one fixture on the Live Control page: pattern, position, motion and
// effect controls, the audio gain, a small live preview and the status, output and
// patch boxes.
#include <QFrame>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/channel_tables.h"
#include "core/observable.h"

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QGroupBox;

namespace orvane {

class App;
class BoundedRangeSlider;
class ChannelDisplay;
class FixtureModel;
class MiniSlider;
class PatternPreview;

// The texts of the three boxes, line for line as the page shows them.
std::string fixture_status_text(const FixtureModel& model);
std::string output_box_text(const App& app);
std::string patch_box_text(App& app);
// The COLOR_PRESETS entry nearest to a colour value; the earlier entry wins a tie.
const NamedColor& nearest_color_preset(int value);

class OperatorFixture : public QFrame {
    Q_OBJECT
public:
    OperatorFixture(QWidget* master, App& app, FixtureModel& model);

    MiniSlider* add_slider(QWidget* parent, const QString& label, const std::string& key, bool show_lock = false,
                           Observable<bool>* lock = nullptr);
    BoundedRangeSlider* add_bounded(QWidget* parent, const QString& label, const std::string& key,
                                    std::span<const NamedRange> ranges, bool show_lock = false,
                                    Observable<bool>* lock = nullptr);
    static QPlainTextEdit* make_scrolled_text(QWidget* parent, int height);
    QWidget* add_audio_gain_slider(QWidget* parent);

    // After a profile switch: register every remaining control again, which shows the
    // new values.
    void rebind_model_widgets();
    void refresh();
    void refresh_output_boxes();

    // The page's controls of one channel key (still existing ones).
    std::vector<QWidget*> controls_for(const std::string& key) const;

    // Where the effect trigger strip goes, under the motion controls.
    QWidget* effect_trigger_area() const { return effect_trigger_area_; }
    // The EFFECT TRIGGERS strip: buttons, auto-trigger settings, Global BPM and Tap.
    void add_effect_triggers(QWidget* parent);
    // The buttons of one effect (all for an empty key) show whether its switch is on.
    void update_effect_trigger_buttons(const std::string& changed_key = "");
    struct TriggerButtons {
        QPointer<QPushButton> on_off;
        QPointer<QPushButton> trigger;
    };
    std::map<std::string, TriggerButtons> effect_trigger_buttons;
    QDoubleSpinBox* bpm_spin = nullptr;
    // Set by the effect trigger strip: redraws its buttons on every refresh.
    std::function<void()> refresh_trigger_buttons;
    // What the "Fixture Config" button runs: opening or closing that window.
    std::function<void()> open_fixture_config;

    App& app;
    FixtureModel& model;
    PatternPreview* preview = nullptr;
    QString random_sound_button_text = "Sound Random";
    QPushButton* random_sound_button = nullptr;
    QTabWidget* status_tabs = nullptr;
    QPlainTextEdit* info_text = nullptr;
    QPlainTextEdit* out_text = nullptr;
    QPlainTextEdit* patch_text = nullptr;
    QSlider* audio_slider = nullptr;
    QLabel* audio_value_label = nullptr;

private:
    struct KeyWidget {
        QPointer<QWidget> widget;
        std::weak_ptr<ChannelDisplay> display;
    };
    void remember(const std::string& key, QWidget* widget, std::shared_ptr<ChannelDisplay> display);
    void build_top_row(QWidget* parent);
    QGroupBox* panel(QWidget* parent, const QString& title);

    std::map<std::string, std::vector<KeyWidget>> _key_widgets;
    QWidget* effect_trigger_area_ = nullptr;
};

}  // namespace orvane
