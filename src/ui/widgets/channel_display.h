#pragma once
// A control that shows one channel of a fixture. It follows the model's "shown" signal
// of its channel until it is destroyed; the App outlives every control.
#include <string>

#include "core/fixture_model.h"

namespace orvane {

class ChannelDisplay {
public:
    ChannelDisplay() = default;
    ChannelDisplay(const ChannelDisplay&) = delete;
    ChannelDisplay& operator=(const ChannelDisplay&) = delete;
    virtual ~ChannelDisplay() { unbind(); }

    // Controls with a value setter (sliders, spin boxes) take the stored value.
    virtual void set_value(int /*value*/) {}
    // Labels and mode-text controls take the words for it.
    virtual bool shows_mode_text() const { return false; }
    virtual void set_mode_text(const std::string& /*text*/) {}

    // Follows model's channel key from now on (binding the same again keeps the one
    // binding) and shows its value at once.
    void bind(FixtureModel& model, const std::string& key) {
        if (model_ != &model || key_ != key) {
            unbind();
            model_ = &model;
            key_ = key;
            connection_ = model.shown(key).connect([this] { show(); });
        }
        show();
    }

private:
    void show() {
        set_value(model_->get(key_));
        if (shows_mode_text()) set_mode_text(model_->mode_text(key_));
    }
    void unbind() {
        if (model_) model_->shown(key_).disconnect(connection_);
        model_ = nullptr;
    }

    FixtureModel* model_ = nullptr;
    std::string key_;
    Signal<>::Connection connection_ = 0;
};

}  // namespace orvane
