#pragma once
// A channel slider confined to one named sub-range of the channel, with a selector of
// the ranges; follows the model into whichever range holds its value.
#include <QFrame>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "core/channel_tables.h"
#include "core/observable.h"
#include "ui/widgets/channel_display.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace orvane {

class App;

class ChannelScale;
class FixtureModel;

class BoundedRangeSlider : public QFrame {
    Q_OBJECT
public:
    BoundedRangeSlider(QWidget* parent, const QString& label, App& app, FixtureModel& model, const std::string& key,
                       std::span<const NamedRange> ranges, const QString& initial_name = {}, bool show_lock = false,
                       Observable<bool>* lock = nullptr);

    std::pair<int, int> bounds() const;
    void apply_range_center();
    void _changed(int value);
    void _key_step(int delta);
    void set_value(int value);

    std::shared_ptr<ChannelDisplay> display();

    QComboBox* combo() const { return combo_; }
    ChannelScale* scale() const { return scale_; }
    QString value_text() const;
    QString mode_text() const;

private:
    FixtureModel& model_;
    std::string key_;
    std::span<const NamedRange> ranges_;
    QComboBox* combo_ = nullptr;
    ChannelScale* scale_ = nullptr;
    QLabel* value_label_ = nullptr;
    QLabel* mode_label_ = nullptr;
    QCheckBox* lock_box_ = nullptr;
    bool ignore_ = false;
    std::shared_ptr<ChannelDisplay> display_;
};

}  // namespace orvane
