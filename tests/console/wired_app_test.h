#pragma once
// Engine tests of the output side: a screen that records what the engine asks it to
// redraw, and an App wired to both and to a loopback receiver.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/views.h"
#include "support/app_fixture.h"
#include "support/artnet_receiver.h"

namespace orvane::testing {

class RecordingViews : public Views {
public:
    void rebind_model_widgets() override {
        ++rebinds;
        if (on_rebind) on_rebind();
    }
    void refresh_previews() override {
        ++previews;
        if (on_previews) on_previews();
    }
    void refresh_info() override {
        ++infos;
        if (fail_info) throw std::runtime_error("page gone");
    }
    void update_highlights() override { ++highlights; }
    void update_effect_trigger_buttons(int fixture_index, const std::string& key) override {
        trigger_buttons.emplace_back(fixture_index, key);
    }

    int rebinds = 0, previews = 0, infos = 0, highlights = 0;
    bool fail_info = false;
    std::function<void()> on_rebind, on_previews;
    std::vector<std::pair<int, std::string>> trigger_buttons;
};

class WiredAppTest : public AppTest {
protected:
    WiredAppTest() {
        app->set_views(&views);
        app->output.sender.port = receiver.port();
    }
    ~WiredAppTest() override { app->set_views(nullptr); }

    RecordingViews views;
    ArtNetReceiver receiver;
};

}  // namespace orvane::testing
