#pragma once
// Builds the four fixture pages into the Live Control page and the four Advanced DMX
// pages into their frames, gives the built-in looks and the Fixture Config window their
// commands, and passes the engine's redraw requests on to the pages.
#include <QObject>
#include <array>
#include <string>

#include "core/views.h"

namespace orvane {

class AdvancedDMXTab;
class App;
struct Host;
class LiveControlPage;
class OperatorFixture;

class LivePages : public QObject, public Views {
    Q_OBJECT
public:
    LivePages(Host& host, LiveControlPage& live, const std::array<QWidget*, 4>& advanced_frames);

    // A profile switch: fixture pages register their controls again, the Advanced DMX
    // pages rebuild their rows.
    void rebind_model_widgets() override;
    void update_highlights() override;
    // Only while the Live Control page is the notebook's current page.
    void refresh_previews() override;
    void refresh_info() override;
    void update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) override;

    std::array<OperatorFixture*, 4> operator_views{};
    std::array<AdvancedDMXTab*, 4> advanced_views{};

private:
    bool shown(const OperatorFixture& page) const;

    App& app_;
    LiveControlPage& live_;
};

// Builds the pages and registers them for the engine's requests.
LivePages* install_live_pages(Host& host, LiveControlPage& live, const std::array<QWidget*, 4>& advanced_frames);

}  // namespace orvane
