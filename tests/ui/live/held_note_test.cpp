// The "held: ..." note beside a control against the wire: a real receiver on loopback
// catches the frames, and each control says why its channel carries less than it is set
// to, or says nothing when the wire carries its setting.
#include "ui/widgets/held_note.h"

#include <QVBoxLayout>
#include <functional>

#include "console/app.h"
#include "core/channel_tables.h"
#include "support/artnet_receiver.h"
#include "ui/live/advanced_dmx_tab.h"
#include "ui/live/operator_fixture.h"
#include "ui/qt/text.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/mini_slider.h"

namespace orvane {
namespace {

class HeldNoteTest : public testing::UiTest {
protected:
    HeldNoteTest() {
        auto* layout = new QVBoxLayout(&host);
        page = new OperatorFixture(&host, *app, fixture(0));
        advanced = new AdvancedDMXTab(&host, *app, fixture(0));
        layout->addWidget(page);
        layout->addWidget(advanced);
        host.resize(1600, 3200);
        app->output.sender.port = receiver.port();
        app->output.start_output();
        app->output.toggle_arm();
        app->looks.cue_static();     // live: armed, running, blackout lifted
        scheduler.advance_ms(1500);  // past the arming's master ramp
    }
    ~HeldNoteTest() override { app->output.stop_output(); }

    // The last frame that reached the receiver, after the stream's next deadlines.
    std::vector<std::uint8_t> wire() {
        scheduler.advance_ms(100);
        const auto packets = receiver.receive();
        if (packets.empty()) return {};
        return packets.back().data;
    }
    // The slot of key as the control shows it (the size goes out inverted).
    int on_wire(const std::vector<std::uint8_t>& frame, const std::string& key) {
        const ChannelEntry* entry = find_channel(app->profile.current_map(), key);
        const auto slot = static_cast<std::size_t>(fixture(0).start() - 1 + entry->offset);
        const int sent = slot < frame.size() ? frame[slot] : -1;
        return key == "size" ? 255 - sent : sent;
    }
    // The note of the Advanced DMX row of key; the fixture page's control, where it has
    // one, must say the same.
    QString note(const std::string& key) {
        page->refresh_output_boxes();
        advanced->show_held_notes(app->output.build_values());
        QString shown;
        int rows = 0;
        for (MiniSlider* row : advanced->rows_frame->findChildren<MiniSlider*>()) {
            if (row->scale()->accessibleName() != qt_text(fixture(0).name) + key_label(key)) continue;
            shown = held_note_text(row);
            ++rows;
        }
        EXPECT_EQ(rows, 1) << key;
        for (QWidget* control : page->controls_for(key)) {
            EXPECT_EQ(held_note_text(control).toStdString(), shown.toStdString()) << key;
        }
        return shown;
    }
    static QString key_label(const std::string& key) {
        for (const ChannelEntry& entry : MODE_16) {
            if (entry.key == key)
                return " " + QString::fromUtf8(entry.label.data(), static_cast<int>(entry.label.size()));
        }
        return {};
    }

    testing::ArtNetReceiver receiver;
    QWidget host;
    OperatorFixture* page = nullptr;
    AdvancedDMXTab* advanced = nullptr;
};

TEST_F(HeldNoteTest, EachControlSaysWhatHoldsItsChannelBelowItsSetting) {
    struct Case {
        const char* what;
        const char* key;
        std::function<void(App&)> change;
        const char* note;  // empty: the wire carries the setting
    };
    const Case cases[] = {
        {"an effect switched off", "strobe",
         [](App& a) {
             a.fixtures[0].set("strobe", 121);
             a.profile.set_effect_output_enabled(0, "strobe", false);
         },
         "held: Strobe off"},
        {"the effect switched on", "strobe", [](App& a) { a.profile.set_effect_output_enabled(0, "strobe", true); },
         ""},
        {"the Aperture FX lock", "effect", [](App& a) { a.fixtures[0].set("effect", 60); }, "held: Aperture FX locked"},
        {"the lock released", "effect", [](App& a) { a.profile.aperture_fx_unlocked.set(true); }, ""},
        {"the speed zone gate", "rot_x", [](App& a) { a.fixtures[0].set("rot_x", 200); }, "held: speed zone off"},
        {"the grand master", "master",
         [](App& a) {
             a.fixtures[0].set("master", 255);
             a.output.set_grand(Json(128));
         },
         "held: grand master 128"},
        {"the grand master full", "master", [](App& a) { a.output.set_grand(Json(255)); }, ""},
        {"an ILDA offset", "x_pos",
         [](App& a) {
             a.fixtures[0].ilda_x_offset.set(7);
             a.fixtures[0].set("group", 130);
             a.fixtures[0].set("x_pos", 127);
         },
         "sent 134: ILDA offset"},
        {"the fixture disabled", "master",
         [](App& a) {
             a.fixtures[0].enabled.set(false);
             a.fixtures[0].changed();
         },
         "held: fixture disabled"},
        {"the fixture enabled", "master",
         [](App& a) {
             a.fixtures[0].enabled.set(true);
             a.fixtures[0].changed();
         },
         ""},
        {"a plain value", "size", [](App& a) { a.fixtures[0].set("size", 90); }, ""},
        {"a panic, which zeroes the size", "size", [](App& a) { a.output.panic(); }, ""},
        {"a size written after the panic", "size", [](App& a) { a.fixtures[0].set("size", 70); }, "held: panic"},
        {"a master written after the panic", "master", [](App& a) { a.fixtures[0].set("master", 200); }, "held: panic"},
    };
    for (const Case& c : cases) {
        c.change(*app);
        const std::vector<std::uint8_t> frame = wire();
        ASSERT_FALSE(frame.empty()) << c.what;
        const int sent = on_wire(frame, c.key);
        EXPECT_EQ(note(c.key).toStdString(), c.note) << c.what;
        // The note is there exactly when the wire differs from the control; a dark frame
        // holds nothing below a control at 0.
        const bool dark_at_zero = !app->output.allowed() && fixture(0).get(c.key) == 0;
        EXPECT_EQ(*c.note == '\0', sent == fixture(0).get(c.key) || dark_at_zero) << c.what << ": wire " << sent;
    }
    // Disarmed by the operator, not by a panic: the arm button says the rig is dark, and
    // no control repeats it.
    app->output.toggle_arm();
    app->output.toggle_arm();
    ASSERT_FALSE(app->output.armed().get());
    EXPECT_EQ(on_wire(wire(), "master"), 0);
    EXPECT_EQ(note("master").toStdString(), "");
}

}  // namespace
}  // namespace orvane
