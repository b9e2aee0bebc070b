// Every fixture page against the wire after the change paths that write channels without
// the operator touching a control: a controller message, an effect trigger, a link and a
// configuration load. A real receiver on loopback catches the frames; each control shows
// what its channel carries, or names what holds it below its setting.
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <functional>

#include "console/app.h"
#include "core/channel_tables.h"
#include "midi/midi_queue.h"
#include "support/artnet_receiver.h"
#include "ui/live/operator_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/bounded_range_slider.h"
#include "ui/widgets/held_note.h"
#include "ui/widgets/mini_slider.h"

namespace orvane {
namespace {

constexpr const char* KEYS[] = {"master", "size", "x_pos", "y_pos", "rot_center", "graphic", "group", "strobe"};

class DisplayWireTest : public testing::UiTest {
protected:
    DisplayWireTest() {
        app->output.sender.port = receiver.port();
        app->output.start_output();
        arm_live();
        app->looks.cue_static();  // a lit look on every fixture
    }
    ~DisplayWireTest() override { app->output.stop_output(); }

    void arm_live() {
        if (!app->output.armed().get()) app->output.toggle_arm();
        scheduler.advance_ms(1500);  // past the arming's master ramp
        ASSERT_TRUE(app->output.allowed());
    }

    // The last frame that reached the receiver, after the stream's next deadlines.
    std::vector<std::uint8_t> wire() {
        scheduler.advance_ms(100);
        const auto packets = receiver.receive();
        return packets.empty() ? std::vector<std::uint8_t>{} : packets.back().data;
    }

    static int shown_value(QWidget* control) {
        if (auto* slider = qobject_cast<MiniSlider*>(control)) return slider->value();
        if (auto* bounded = qobject_cast<BoundedRangeSlider*>(control)) return bounded->value_text().toInt();
        return -1;
    }

    // Brings a page to the front as the operator does, by picking its tabs.
    static void pick(QWidget* page) {
        for (QWidget* w = page; w && w->parentWidget(); w = w->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
            if (const int i = tabs ? tabs->indexOf(w) : -1; i >= 0) tabs->setCurrentIndex(i);
        }
    }

    // Every control of every fixture page, once picked, shows its fixture's value, and that
    // value is on the wire unless the control's note names what holds it.
    void expect_pages_show_the_wire(const std::string& path) {
        const std::vector<std::uint8_t> frame = wire();
        ASSERT_EQ(frame.size(), static_cast<std::size_t>(DMX_SLOTS)) << path;
        for (OperatorFixture* page : main.findChildren<OperatorFixture*>()) {
            pick(page);
            app->profile.refresh_info();  // what the monitor cycle does
            const FixtureModel& model = page->model;
            for (const char* key : KEYS) {
                const ChannelEntry* entry = find_channel(model.map(), key);
                ASSERT_NE(entry, nullptr) << key;
                int sent = frame[static_cast<std::size_t>(model.start() - 1 + entry->offset)];
                if (std::string_view(key) == "size") sent = 255 - sent;
                for (QWidget* control : page->controls_for(key)) {
                    const std::string what = path + ": " + model.name + " " + key;
                    EXPECT_EQ(shown_value(control), model.get(key)) << what;
                    const QString note = held_note_text(control);
                    EXPECT_EQ(note.isEmpty(), sent == model.get(key))
                        << what << " shows " << shown_value(control) << ", wire " << sent << ", note \""
                        << note.toStdString() << "\"";
                }
            }
        }
    }

    testing::ArtNetReceiver receiver;
    MainWindow main{*app};
};

TEST_F(DisplayWireTest, EveryPageShowsTheWireAfterEachChangePath) {
    const auto load_config = [this](App& a) {
        Json data = a.main_config_payload();
        data["fixture_values"][2]["size"] = 44;
        data["fixture_values"][2]["x_pos"] = 201;
        data["fixture_values"][3]["master"] = 120;
        data["grand"] = 200;
        const auto path = home / "Documents" / "Orvane" / "config" / "show.json";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << data.dump();
        ASSERT_TRUE(a.persistence.load_main_config(true, path.string())) << a.status.get();
        arm_live();
        EXPECT_EQ(a.fixtures[2].get("x_pos"), 201);
    };
    struct Case {
        const char* path;
        std::function<void(App&)> change;
    };
    const Case cases[] = {
        {"a controller turns a mapped knob",
         [](App& a) {
             a.midi.midi_mappings["control_change:0:7"] = "fixture:1:size";
             // Taken over at the size it holds (85), then turned.
             a.midi.handle_midi_message(MidiMessage::from(std::vector<std::uint8_t>{0xB0, 0x07, 0x2A}));
             a.midi.handle_midi_message(MidiMessage::from(std::vector<std::uint8_t>{0xB0, 0x07, 0x60}));
             EXPECT_NE(a.fixtures[1].get("size"), 85) << a.status.get();
         }},
        {"a controller moves the grand master",
         [](App& a) {
             a.midi.midi_mappings["control_change:0:8"] = "grand:master";
             a.midi.handle_midi_message(MidiMessage::from(std::vector<std::uint8_t>{0xB0, 0x08, 0x7F}));
             a.midi.handle_midi_message(MidiMessage::from(std::vector<std::uint8_t>{0xB0, 0x08, 0x40}));
             EXPECT_LT(a.output.grand().get(), 255);
         }},
        {"an effect trigger held",
         [](App& a) {
             a.fixtures[0].set("strobe", 121);
             a.triggers.trigger_effect_button(0, "strobe", "piano", true);
             EXPECT_TRUE(a.profile.effect_output_enabled(0, "strobe"));
         }},
        {"the effect trigger let go",
         [](App& a) {
             a.triggers.trigger_effect_button(0, "strobe", "piano", false);
             EXPECT_FALSE(a.profile.effect_output_enabled(0, "strobe"));
         }},
        {"a beat trigger's pulse",
         [](App& a) {
             a.fixtures[0].set("wave_x", 90);
             EffectAutoConfig& beat = a.triggers.effect_trigger_auto.ensure_effect_auto_config(0, "wave_x");
             beat.release_s.set(1.0);
             beat.mode.set("bpm");
             a.triggers.process_auto_effect_triggers();
             EXPECT_TRUE(a.profile.effect_output_enabled(0, "wave_x"));
             beat.mode.set("manual");
         }},
        {"the pulse's release",
         [this](App& a) {
             scheduler.advance_ms(1200);
             EXPECT_FALSE(a.profile.effect_output_enabled(0, "wave_x"));
         }},
        {"a link copies the leader",
         [](App& a) {
             a.links.apply_link(3, "Fixture 1");
             a.fixtures[0].set("size", 66);
             a.fixtures[0].set("x_pos", 30);
             EXPECT_EQ(a.fixtures[3].get("size"), 66);
         }},
        {"a configuration load", load_config},
    };
    expect_pages_show_the_wire("start");
    for (const Case& c : cases) {
        c.change(*app);
        expect_pages_show_the_wire(c.path);
    }
    app->triggers.cancel_timers();
}

}  // namespace
}  // namespace orvane
