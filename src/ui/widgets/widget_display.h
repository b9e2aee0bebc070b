#pragma once
// Lets a fixture model's channel drive a Qt control; the control owns the adapter, and
// a destroyed control is skipped until its adapter goes with it.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "ui/widgets/channel_display.h"

namespace orvane {

template <class W>
class WidgetDisplay : public ChannelDisplay {
public:
    WidgetDisplay(W* widget, std::function<void(W&, int)> value, std::function<void(W&, const std::string&)> text = {})
        : widget_(widget), value_(std::move(value)), text_(std::move(text)) {}

    void set_value(int value) override {
        if (widget_ && value_) value_(*widget_, value);
    }
    bool shows_mode_text() const override { return static_cast<bool>(text_); }
    void set_mode_text(const std::string& text) override {
        if (widget_ && text_) text_(*widget_, text);
    }

private:
    QPointer<W> widget_;
    std::function<void(W&, int)> value_;
    std::function<void(W&, const std::string&)> text_;
};

}  // namespace orvane
