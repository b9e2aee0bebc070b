// Both previews of a fixture, the Live Control page's small one and the Pattern Library's
// large one, draw what its slots carry on the wire: the beam where the position channels
// put it, and only a shadow with the reason while panic, blackout or a master of 0 keep
// the rig dark.
#include <functional>

#include "console/app.h"
#include "preview/preview_colors.h"
#include "ui/live/operator_fixture.h"
#include "ui/patterns/pattern_selection_page.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/pattern_preview.h"

namespace orvane {
namespace {

// What a preview shows: how many items are lit, the centre of the pattern (lit or its
// shadow) and the words that say it is dark.
struct Shown {
    int lit = 0;
    double x = 0.0;
    double y = 0.0;
    std::string dark;
};

Shown shown(const PatternPreview& preview) {
    Shown out;
    int points = 0;
    const auto& items = preview.items();
    for (std::size_t i = 1; i < items.size(); ++i) {  // the first item is the frame
        const PreviewItem& item = items[i];
        if (item.kind == ItemKind::Text) {
            if (item.text.starts_with("DARK: ")) out.dark = item.text;
            continue;
        }
        if (item.fill != PREVIEW_SHADOW && item.outline != PREVIEW_SHADOW) ++out.lit;
        for (const PreviewPoint& p : item.points) {
            out.x += p.x;
            out.y += p.y;
            ++points;
        }
    }
    if (points > 0) {
        out.x /= points;
        out.y /= points;
    }
    return out;
}

class PreviewWireTest : public testing::UiTest {
protected:
    PreviewWireTest() {
        window.resize(1600, 1000);
        window.show();
        app->output.sender.port = 9;  // discard: nothing listens
        app->output.start_output();
        app->output.toggle_arm();
        app->looks.cue_static();
        scheduler.advance_ms(1500);  // past the arming's master ramp
        for (const auto& [key, value] : {std::pair{"group", 0}, {"graphic", 124}, {"size", 85}, {"master", 255}}) {
            fixture(0).set(key, value);
        }
    }
    ~PreviewWireTest() override { app->output.stop_output(); }

    PatternPreview* small() {
        for (OperatorFixture* page : window.findChildren<OperatorFixture*>()) {
            if (&page->model == &fixture(0)) return page->preview;
        }
        return nullptr;
    }
    PatternPreview* large() { return window.pattern_tab()->findChild<PatternSelectionPage*>()->preview; }
    // Shows the preview's page and lets the monitor cycle and the coalesced refresh run.
    Shown look_at(PatternPreview* preview) {
        window.notebook()->setCurrentWidget(preview == small() ? window.live_tab() : window.pattern_tab());
        scheduler.advance_ms(300);
        app->profile.refresh_info();
        app->profile.refresh_previews();
        return shown(*preview);
    }

    MainWindow window{*app};
};

TEST_F(PreviewWireTest, BothPreviewsDrawTheBeamWhereTheWirePutsItAndDarkWhenItIsDark) {
    struct Case {
        const char* what;
        std::function<void(App&)> change;
        // Where the pattern stands, lit or as the shadow of the fixture's values.
        int x_side;  // -1 left of the centre, 0 at it, 1 right of it
        int y_side;  // -1 above, 0 at it, 1 below
        const char* dark;
    };
    const Case cases[] = {
        {"centred",
         [](App& a) {
             a.fixtures[0].set("x_pos", 128);
             a.fixtures[0].set("y_pos", 128);
         },
         0, 0, ""},
        {"moved right", [](App& a) { a.fixtures[0].set("x_pos", 230); }, 1, 0, ""},
        {"moved down left",
         [](App& a) {
             a.fixtures[0].set("x_pos", 20);
             a.fixtures[0].set("y_pos", 240);
         },
         -1, 1, ""},
        {"moved up",
         [](App& a) {
             a.fixtures[0].set("x_pos", 128);
             a.fixtures[0].set("y_pos", 10);
         },
         0, -1, ""},
        {"grand master 0", [](App& a) { a.output.set_grand(Json(0)); }, 0, -1, "DARK: grand master 0"},
        {"grand master back", [](App& a) { a.output.set_grand(Json(255)); }, 0, -1, ""},
        {"the fixture's master 0", [](App& a) { a.fixtures[0].set("master", 0); }, 0, -1, "DARK: master 0"},
        {"its master back", [](App& a) { a.fixtures[0].set("master", 255); }, 0, -1, ""},
        {"a panic, which also zeroes the positions", [](App& a) { a.output.panic(); }, -1, -1, "DARK: panic"},
    };
    for (PatternPreview* preview : {small(), large()}) {
        for (const Case& c : cases) {
            c.change(*app);
            const Shown seen = look_at(preview);
            const std::string what = std::string(preview == small() ? "small: " : "large: ") + c.what;
            EXPECT_EQ(seen.dark, c.dark) << what;
            if (*c.dark) {
                EXPECT_EQ(seen.lit, 0) << what;
            } else {
                ASSERT_GT(seen.lit, 0) << what;
            }
            const double cx = preview->preview_width() / 2.0;
            const double cy = preview->preview_height() / 2.0;
            const auto side = [](double at, double centre) { return at > centre + 4 ? 1 : (at < centre - 4 ? -1 : 0); };
            EXPECT_EQ(side(seen.x, cx), c.x_side) << what << " at x " << seen.x;
            EXPECT_EQ(side(seen.y, cy), c.y_side) << what << " at y " << seen.y;
        }
        app->output.toggle_arm();  // armed again for the next preview
        app->looks.cue_static();
        scheduler.advance_ms(1500);
        for (const auto& [key, value] : {std::pair{"group", 0}, {"graphic", 124}, {"size", 85}, {"master", 255}}) {
            fixture(0).set(key, value);
        }
    }
}

}  // namespace
}  // namespace orvane
