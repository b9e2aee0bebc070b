#pragma once
// Puts the four fixture pages and the four Advanced DMX pages into the main window,
// gives the built-in looks and the Fixture Config window to its menu entries and
// toolbar buttons, and passes the engine's redraw requests on to the pages.
#include <QObject>
#include <array>
#include <string>

#include "core/views.h"

namespace orvane {

class AdvancedDMXTab;
class MainWindow;
class OperatorFixture;

class LivePages : public QObject, public Views {
    Q_OBJECT
public:
    explicit LivePages(MainWindow& main);

    // A profile switch: fixture pages register their controls again, the Advanced DMX
    // pages rebuild their rows.
    void rebind_model_widgets() override;
    void update_highlights() override;
    // Only while the Live Control page is showing (or no page is selected).
    void refresh_previews() override;
    void refresh_info() override;
    void update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) override;

    std::array<OperatorFixture*, 4> operator_views{};
    std::array<AdvancedDMXTab*, 4> advanced_views{};

private:
    MainWindow& main_;
};

// Builds the pages into main and registers them for the engine's requests.
LivePages* install_live_pages(MainWindow& main);

}  // namespace orvane
