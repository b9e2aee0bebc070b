/*
 * Checks the Advanced DMX pages from both ends: a change made on a fixture or the profile must
 * show in the page's rows, and a click on a page must reach the fixture, the status line and,
 * where output is running, the Art-Net frames. The first fixture puts four bare pages in one host,
 * one per lighting fixture, to show what they share. The second uses the whole main window,
 * because a profile switch has to rebuild the rows and rebind the operator pages together. Tests
 * that read the wire set the sender's port before starting output, then arm it.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/live/advanced_dmx_tab.h"
#include "ui/live/aperture_fx_pane.h"
#include "ui/live/live_pages.h"
#include "ui/live/operator_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/mini_slider.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// The row readers are public and static so that the profile tests further down can use them on
// pages of a real main window. The pages belong to the host through their Qt parent, so the array
// just points at them.
class AdvancedDmxTest : public testing::UiTest {
public:
    AdvancedDmxTest() {
        auto* layout = new QVBoxLayout(&host);
        for (int i = 0; i < 4; ++i) {
            pages[i] = new AdvancedDMXTab(&host, *app, fixture(i));
            layout->addWidget(pages[i]);
        }
        host.resize(1800, 1000);
        host.show();
    }

    // "CHnn Label" of every row, in order.
    static std::vector<std::string> row_names(const AdvancedDMXTab* page) {
        std::vector<std::string> out;
        // Looks at direct children only, so frames nested inside a row are not taken for rows.
        // QLabel is itself a QFrame, so a loose label can turn up here as well; the label count
        // below sorts it out.
        for (const QFrame* row : page->rows_frame->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            const auto labels = row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            if (labels.size() < 2 || !labels[0]->text().startsWith("CH")) continue;
            out.push_back((labels[0]->text() + " " + labels[1]->text()).toStdString());
        }
        return out;
    }

    // The row slider and the row's mode label of a channel label.
    static std::pair<MiniSlider*, QLabel*> row_of(const AdvancedDMXTab* page, const QString& label) {
        for (const QFrame* row : page->rows_frame->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            const auto labels = row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            // A channel row carries its number, name and mode label in that order. Three are
            // required here because the third is returned, while row_names needs two.
            if (labels.size() < 3 || labels[1]->text() != label) continue;
            return {row->findChild<MiniSlider*>(), labels[2]};
        }
        // A label that no row has gives two nulls, so a caller should check the slider before
        // using it.
        return {nullptr, nullptr};
    }

protected:
    QPushButton* button(const AdvancedDMXTab* page, const QString& text) {
        for (auto* b : page->findChildren<QPushButton*>()) {
            if (b->text() == text) return b;
        }
        return nullptr;
    }

    QWidget host;
    std::array<AdvancedDMXTab*, 4> pages{};
};

TEST_F(AdvancedDmxTest, OneRowPerChannelOfTheProfileInForce) {
    const auto names = row_names(pages[0]);
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "CH01 Master Dimmer");
    EXPECT_EQ(names[5], "CH06 Graphic Group");
    EXPECT_EQ(names.back(), "CH16 Effect Speed");
    EXPECT_EQ(pages[0]->fx_raw_sliders.size(), 2u);
    // Each row is highlighted for what its channel does in the look in force.
    std::vector<QString> styles;
    for (const QFrame* row : pages[0]->rows_frame->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        const auto labels = row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        if (labels.size() >= 2 && labels[0]->text().startsWith("CH")) styles.push_back(style_of(row));
    }
    // The sizes must match before the loop, which walks the rows and the 16-channel table by the
    // same index.
    ASSERT_EQ(styles.size(), std::size(MODE_16));
    for (std::size_t i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(styles[i].toStdString(), app->profile.row_style(fixture(0), MODE_16[i].key)) << MODE_16[i].key;
    }

    // Both lists are counted after the rebuild: the rows, and the hint labels the page keeps
    // pointers to. Leftovers in either would double the count.
    pages[0]->rebuild();  // a rebuild replaces the rows, it never adds to them
    EXPECT_EQ(row_names(pages[0]).size(), 16u);
    EXPECT_EQ(pages[0]->fx_raw_hint_labels.size(), 2u);
}

TEST_F(AdvancedDmxTest, TheRowModeLabelAndTheSliderFollowEveryChange) {
    auto [slider, mode] = row_of(pages[1], "Center Rotate");
    ASSERT_NE(slider, nullptr);
    // First direction: the value is set on the fixture, and the slider, the row's label and the
    // slider's own text must follow.
    fixture(1).set("rot_center", 200);
    EXPECT_EQ(slider->value(), 200);
    EXPECT_EQ(mode->text().toStdString(), fixture(1).mode_text("rot_center"));
    EXPECT_EQ(slider->mode_text(), mode->text());
    // The other direction: the scale is clicked and then sent Home, which takes it to its minimum,
    // and the fixture must read 0.
    QTest::mouseClick(slider->scale(), Qt::LeftButton, {}, QPoint(4, slider->scale()->height() / 2));
    QTest::keyClick(slider->scale(), Qt::Key_Home);
    EXPECT_EQ(fixture(1).get("rot_center"), 0);
    EXPECT_EQ(mode->text().toStdString(), fixture(1).mode_text("rot_center"));
}

TEST_F(AdvancedDmxTest, UnlockingApertureFxOnOnePageEnablesAllFour) {
    for (AdvancedDMXTab* page : pages) {
        for (const auto& slider : page->fx_raw_sliders) EXPECT_FALSE(slider->isEnabled());
        EXPECT_FALSE(page->aperture_fx()->effect_slider->scale()->isEnabled());
        EXPECT_FALSE(page->aperture_fx()->speed_slider->combo()->isEnabled());
        EXPECT_EQ(page->fx_raw_hint_labels[0]->text(), "Locked until Aperture FX is unlocked");
        EXPECT_EQ(page->aperture_fx()->unlock_label->text(), "Aperture FX are locked for this app session.");
    }
    // One page is clicked, but the lock is kept in the profile that all four share, so each of
    // them must open its raw sliders and its aperture controls.
    QTest::mouseClick(pages[2]->aperture_fx()->unlock_button, Qt::LeftButton);
    EXPECT_TRUE(app->profile.aperture_fx_unlocked.get());
    EXPECT_EQ(app->status.get(), "Aperture FX unlocked for this app session.");
    for (AdvancedDMXTab* page : pages) {
        for (const auto& slider : page->fx_raw_sliders) EXPECT_TRUE(slider->isEnabled());
        EXPECT_TRUE(page->aperture_fx()->effect_slider->scale()->isEnabled());
        EXPECT_TRUE(page->aperture_fx()->speed_slider->combo()->isEnabled());
        EXPECT_FALSE(page->aperture_fx()->unlock_button->isEnabled());
        EXPECT_EQ(page->fx_raw_hint_labels[1]->text(), "Aperture FX unlocked");
        EXPECT_EQ(page->aperture_fx()->unlock_label->text(), "Aperture FX unlocked for this app session.");
    }
    // Blanks the status so that a second unlock that announced itself again would be noticed.
    app->status.set("");
    pages[0]->aperture_fx()->unlock();  // once unlocked there is nothing more to do
    EXPECT_EQ(app->status.get(), "");
}

TEST_F(AdvancedDmxTest, RandomApertureFxWhileLockedOnlyShowsItsMessage) {
    // A full snapshot, so that a locked randomize touching any channel is caught, not just one
    // touching the two aperture channels.
    const Json before = fixture(3).values_by_key();
    QTest::mouseClick(button(pages[3], "Random Aperture FX"), Qt::LeftButton);
    EXPECT_EQ(fixture(3).values_by_key(), before);
    EXPECT_EQ(app->status.get(), "Unlock Aperture FX first to randomize this page.");

    pages[3]->aperture_fx()->unlock();
    // One draw could land in range by luck, so fifty are made; both values must stay at 2 or
    // above.
    for (int round = 0; round < 50; ++round) {
        QTest::mouseClick(button(pages[3], "Random Aperture FX"), Qt::LeftButton);
        EXPECT_GE(fixture(3).get("effect"), 2);
        EXPECT_GE(fixture(3).get("effect_speed"), 2);
    }
    EXPECT_EQ(app->status.get(), "Fixture 4 aperture FX randomized.");
    // The page acts on its own fixture: page index 3 is "Fixture 4", and the first fixture keeps
    // its 0.
    EXPECT_EQ(fixture(0).get("effect"), 0);
}

TEST_F(AdvancedDmxTest, RandomApertureFxSendsOneFrameWhenLive) {
    testing::ArtNetReceiver receiver;
    // The receiver listens on a port of its own, and the sender must know it before output starts.
    app->output.sender.port = receiver.port();
    app->output.start_output();
    app->output.toggle_arm();
    scheduler.advance_ms(300);
    // Without emptying the queue, a frame sent before the randomize could be the one compared.
    receiver.receive();  // drop the frames so far
    pages[0]->aperture_fx()->unlock();
    pages[0]->aperture_fx()->randomize();
    const auto frames = receiver.receive(1, 500);
    ASSERT_FALSE(frames.empty());
    // Data counts from 0, so index 14 is channel 15 and index 15 is channel 16. The expected
    // values are read from the fixture because they are random.
    EXPECT_EQ(frames.back().data[14], fixture(0).get("effect"));
    EXPECT_EQ(frames.back().data[15], fixture(0).get("effect_speed"));
    app->output.stop_output();
}

TEST_F(AdvancedDmxTest, ScaleSpeedZoneToggleIsSharedByEveryPage) {
    EXPECT_EQ(pages[0]->scale_speed_button->text(), "Enable X/Y Scale Speed Zone");
    EXPECT_EQ(pages[0]->scale_speed_label->text(), "X/Y Scale speed zone is blocked (safe mode).");
    // Switched on from one page and off from another, which shows that the state lives in the
    // profile and not in the page clicked.
    QTest::mouseClick(pages[1]->scale_speed_button, Qt::LeftButton);
    EXPECT_TRUE(app->profile.scale_speed_zone_enabled.get());
    EXPECT_EQ(app->status.get(), "X/Y Scale speed zone enabled from Advanced DMX.");
    for (AdvancedDMXTab* page : pages) {
        EXPECT_EQ(page->scale_speed_button->text(), "Disable X/Y Scale Speed Zone");
        EXPECT_EQ(page->scale_speed_label->text(), "X/Y Scale speed zone enabled from Advanced DMX.");
    }
    QTest::mouseClick(pages[3]->scale_speed_button, Qt::LeftButton);
    EXPECT_FALSE(app->profile.scale_speed_zone_enabled.get());
    EXPECT_EQ(app->status.get(), "X/Y Scale speed zone disabled (safe mode).");
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Uses the main window's own pages, as the profile switch has to reach both the advanced rows and
// the operator pages built with them.
class LivePagesProfileTest : public testing::UiTest {
protected:
    LivePagesProfileTest() { window.show(); }
    LivePages& pages() { return *window.findChild<LivePages*>(); }
    MainWindow window{*app};
};

TEST_F(LivePagesProfileTest, AProfileSwitchRebuildsTheRowsAndRebindsTheFixturePages) {
    app->profile.load_mode("20CH");
    for (AdvancedDMXTab* page : pages().advanced_views) {
        const auto names = AdvancedDmxTest::row_names(page);
        ASSERT_EQ(names.size(), 20u);
        EXPECT_EQ(names.front(), "CH01 Master Dimmer");
        EXPECT_EQ(names[1], "CH02 Red Dimmer");
        EXPECT_EQ(names.back(), "CH20 Effect Speed");
    }
    // The fixture page's controls now write the 20CH channels, gradient included.
    OperatorFixture* live = pages().operator_views[1];
    for (QWidget* w : live->controls_for("gradient")) {
        auto* gradient = qobject_cast<BoundedRangeSlider*>(w);
        ASSERT_NE(gradient, nullptr);
        // Picks a named range and then its centre. The value must arrive at the fixture and in the
        // control's text, so both directions of the new binding are covered.
        gradient->combo()->setCurrentText("Auto Add");
        gradient->apply_range_center();
        EXPECT_EQ(fixture(1).get("gradient"), 140);
        EXPECT_EQ(gradient->value_text(), "140");
    }
    // Set after the switch, so the sliders must be listening to the fixture under the 20-channel
    // profile.
    fixture(1).set("size", 33);
    for (QWidget* w : live->controls_for("size")) EXPECT_EQ(qobject_cast<MiniSlider*>(w)->value(), 33);

    app->profile.load_mode("16CH");
    const auto names = AdvancedDmxTest::row_names(pages().advanced_views[0]);
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.back(), "CH16 Effect Speed");
    // Back in the 16-channel profile the sliders read 85, not the 33 set before: the change of
    // profile must refresh them even though nobody set a size.
    for (QWidget* w : live->controls_for("size")) EXPECT_EQ(qobject_cast<MiniSlider*>(w)->value(), 85);
}

TEST_F(LivePagesProfileTest, TheRowShowsTheStoredFlipSpeedWhileTheWireGetsTheCap) {
    testing::ArtNetReceiver receiver;
    app->output.sender.port = receiver.port();
    app->output.start_output();
    app->output.toggle_arm();
    scheduler.advance_ms(300);
    fixture(0).set("rot_x", 200);
    AdvancedDMXTab* page = pages().advanced_views[0];
    const auto row = AdvancedDmxTest::row_of(page, "X Scale");
    // The stored value stays at 200 on the row. The cap is applied on the way out, so channel 10,
    // index 9, carries 127 until the speed zone is enabled.
    EXPECT_EQ(row.first->value(), 200);
    EXPECT_EQ(receiver.receive(1).back().data[9], 127);
    QTest::mouseClick(page->scale_speed_button, Qt::LeftButton);
    // 201 instead of 200 makes this a change of value, and tells the frame apart from anything
    // sent for the earlier setting.
    fixture(0).set("rot_x", 201);
    EXPECT_EQ(receiver.receive(1).back().data[9], 201);
    app->output.stop_output();
}

}  // namespace
}  // namespace orvane
