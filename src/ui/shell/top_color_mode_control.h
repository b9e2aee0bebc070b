#pragma once
// The toolbar's colour control: a range selector and a slider on the current fixture's
// colour channel.
#include <QFrame>
#include <utility>

class QComboBox;
class QLabel;
class QWheelEvent;

namespace orvane {

class App;
class ChannelScale;

class TopColorModeControl : public QFrame {
    Q_OBJECT
public:
    TopColorModeControl(QWidget* master, App& app);

    std::pair<int, int> bounds() const;
    void apply_range_center();
    void _changed(int value);
    void _key_step(int delta);
    void set_from_value(int value);

    QComboBox* combo() const { return combo_; }
    ChannelScale* scale() const { return scale_; }
    QString value_text() const;
    QString mode_text() const;

private:
    void set_current_color(int value);

    App& app_;
    QComboBox* combo_ = nullptr;
    ChannelScale* scale_ = nullptr;
    QLabel* value_label_ = nullptr;
    QLabel* mode_label_ = nullptr;
    bool ignore_ = false;
};

}  // namespace orvane
