// The Advanced DMX pages in the main window: the monitor's cycle refreshes only the page on
// screen, so a page picked must show at once what holds its channels now, and the page on
// screen must follow the cycle.
#include <QTabWidget>

#include "console/app.h"
#include "core/channel_tables.h"
#include "support/artnet_receiver.h"
#include "ui/live/advanced_dmx_tab.h"
#include "ui/qt/text.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/held_note.h"
#include "ui/widgets/mini_slider.h"

namespace orvane {
namespace {

class AdvancedShownNotesTest : public testing::UiTest {
protected:
    AdvancedShownNotesTest() {
        app->output.sender.port = receiver.port();
        app->output.start_output();
        app->output.toggle_arm();
        app->looks.cue_static();     // live: armed, running, blackout lifted
        scheduler.advance_ms(1500);  // past the arming's master ramp
        main.show();
    }
    ~AdvancedShownNotesTest() override { app->output.stop_output(); }

    // Brings a page to the front as the operator does, by picking its tabs.
    static void pick(QWidget* page) {
        for (QWidget* w = page; w && w->parentWidget(); w = w->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
            if (const int i = tabs ? tabs->indexOf(w) : -1; i >= 0) tabs->setCurrentIndex(i);
        }
    }
    AdvancedDMXTab* page_of(int fixture_index) {
        for (AdvancedDMXTab* page : main.findChildren<AdvancedDMXTab*>()) {
            if (page->model.index == fixture_index) return page;
        }
        return nullptr;
    }
    static QString strobe_note(AdvancedDMXTab& page) {
        const ChannelEntry* entry = find_channel(page.model.map(), "strobe");
        const QString name = qt_text(page.model.name) + " " + qt_text(std::string(entry->label));
        for (MiniSlider* row : page.rows_frame->findChildren<MiniSlider*>()) {
            if (row->scale()->accessibleName() == name) return held_note_text(row);
        }
        return "no strobe row";
    }

    testing::ArtNetReceiver receiver;
    MainWindow main{*app};
};

TEST_F(AdvancedShownNotesTest, APagePickedShowsItsHoldsAtOnceAndThePageOnScreenFollowsTheCycle) {
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        AdvancedDMXTab* page = page_of(i);
        ASSERT_NE(page, nullptr) << i;
        fixture(i).set("strobe", 121);
        app->profile.set_effect_output_enabled(i, "strobe", false);
        app->profile.refresh_info();  // the monitor's cycle, the page still hidden
        pick(page);
        ASSERT_TRUE(page->isVisible()) << i;
        EXPECT_EQ(strobe_note(*page).toStdString(), "held: Strobe off") << "fixture " << i << " picked";
        app->profile.set_effect_output_enabled(i, "strobe", true);
        app->profile.refresh_info();
        EXPECT_EQ(strobe_note(*page).toStdString(), "") << "fixture " << i << " on screen";
        app->profile.set_effect_output_enabled(i, "strobe", false);
        app->profile.refresh_info();
        EXPECT_EQ(strobe_note(*page).toStdString(), "held: Strobe off") << "fixture " << i << " on screen";
    }
}

}  // namespace
}  // namespace orvane
