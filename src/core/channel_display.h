#pragma once
// What a fixture model needs of a control that shows one of its channels. Controls are
// held weakly: a control destroyed by a page rebuild is simply skipped.
#include <string>

namespace orvane {

class ChannelDisplay {
public:
    virtual ~ChannelDisplay() = default;
    // Controls with a value setter (sliders, spin boxes) take the stored value.
    virtual void set_value(int /*value*/) {}
    // Labels and mode-text controls take the words for it.
    virtual bool shows_mode_text() const { return false; }
    virtual void set_mode_text(const std::string& /*text*/) {}
};

// A highlight row of the Advanced DMX page.
class ChannelRow {
public:
    virtual ~ChannelRow() = default;
    virtual void set_row_style(const std::string& style) = 0;
};

}  // namespace orvane
