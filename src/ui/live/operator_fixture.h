#pragma once
// The show page of one fixture on the Live Control page: pattern, position, motion and
// effect controls, the audio gain, a small live preview and the status, output and
// patch boxes.
#include <QFrame>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/channel_tables.h"
#include "core/frame_streamer.h"
#include "core/observable.h"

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
class EffectTriggerStrip;
class FixtureModel;
class MiniSlider;
class PatternPreview;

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
    // Beside each control whose channel the wire carries below its setting, the reason.
    void show_held_notes(const DmxFrame& wire);
    void draw_preview(const DmxFrame& wire);

    // The page's controls of one channel key (still existing ones).
    std::vector<QWidget*> controls_for(const std::string& key) const;

    // Where the effect trigger strip goes, under the motion controls.
    QWidget* effect_trigger_area() const { return effect_trigger_area_; }
    EffectTriggerStrip* effect_triggers() const { return effect_triggers_; }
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
    // A button that rewrites the whole page asks first while the output is armed.
    bool may_change_page(const std::string& what);
    void default_page();
    void blackout_page();
    void build_top_row(QWidget* parent);
    QGroupBox* build_pattern_panel(QWidget* parent);
    QGroupBox* build_effects_panel(QWidget* parent);
    QGroupBox* build_preview_panel(QWidget* parent);
    QGroupBox* build_status_panel(QWidget* parent);
    QGroupBox* panel(QWidget* parent, const QString& title);

    std::map<std::string, std::vector<KeyWidget>> _key_widgets;
    QWidget* effect_trigger_area_ = nullptr;
    EffectTriggerStrip* effect_triggers_ = nullptr;
    // The frame the preview was last drawn from.
    std::optional<DmxFrame> drawn_wire_;
};

}  // namespace orvane
