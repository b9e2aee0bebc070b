#pragma once
// A compact 0-255 channel row: label, slider, value, optional lock box, mode text.
#include <QFrame>
#include <functional>
#include <memory>
#include <string>

#include "core/observable.h"
#include "ui/widgets/channel_display.h"

class QCheckBox;
class QLabel;

namespace orvane {

class App;
class ChannelScale;

class MiniSlider : public QFrame {
    Q_OBJECT
public:
    MiniSlider(QWidget* parent, const QString& label, int initial, std::function<void(int)> command,
               bool show_lock = false, Observable<bool>* lock = nullptr, const std::string& midi_target = "",
               const std::string& midi_label = "", App* app = nullptr);

    // Shows value without calling command (the model's refresh).
    void set_value(int value);
    int value() const;
    QString value_text() const;
    QString mode_text() const;
    void set_mode_text(const QString& text);
    // A mode text longer than its column takes more lines instead of being cut off.
    void wrap_mode_text();

    // What a fixture model registers to keep this row in step with its channel (made
    // on the first call; the row owns it).
    std::shared_ptr<ChannelDisplay> display(bool with_mode_text = false);

    ChannelScale* scale() const { return scale_; }
    QCheckBox* lock_box() const { return lock_box_; }
    std::function<void(int)> command;

    void _changed(int value);
    void _key_step(int delta);

private:
    void show_and_send(int value);

    ChannelScale* scale_ = nullptr;
    QLabel* value_label_ = nullptr;
    QLabel* mode_label_ = nullptr;
    QCheckBox* lock_box_ = nullptr;
    bool ignore_ = false;
    std::shared_ptr<ChannelDisplay> display_;
};

}  // namespace orvane
