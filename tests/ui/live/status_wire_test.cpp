// The Status and Output boxes against the wire: each change path that moves what goes out
// without a write to the control shows there, and the output box says what the stream does.
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <functional>

#include "console/app.h"
#include "ui/live/operator_fixture.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class StatusWireTest : public testing::UiTest {
protected:
    StatusWireTest() {
        page = new OperatorFixture(&host, *app, fixture(0));
        host.resize(1600, 1600);
        app->output.sender.port = 9;  // discard: nothing listens
        app->output.start_output();
        app->output.toggle_arm();
        app->looks.cue_static();  // live: armed, running, blackout lifted
    }
    ~StatusWireTest() override { app->output.stop_output(); }

    QString row(const QString& name) {
        page->refresh_output_boxes();
        for (const QString& line : page->info_text->toPlainText().split('\n')) {
            if (line.startsWith(name + " ")) return line;
        }
        return {};
    }

    QWidget host;
    OperatorFixture* page = nullptr;
};

TEST_F(StatusWireTest, EveryPathThatHoldsAChannelBelowItsControlShowsTheWire) {
    struct Case {
        const char* row;
        std::function<void(App&)> change;
        const char* wire;  // empty: the wire carries what the control says
    };
    const Case cases[] = {
        {"Master", [](App& a) { a.output.set_grand(Json(128)); }, "[wire 35]"},
        {"Strobe",
         [](App& a) {
             a.fixtures[0].set("strobe", 121);
             a.profile.set_effect_output_enabled(0, "strobe", false);
         },
         "[wire 0]"},
        {"Strobe", [](App& a) { a.profile.set_effect_output_enabled(0, "strobe", true); }, ""},
        {"Size", [](App& a) { a.fixtures[0].set("size", 90); }, ""},
    };
    for (const Case& c : cases) {
        c.change(*app);
        const QString line = row(c.row);
        ASSERT_FALSE(line.isEmpty()) << c.row;
        if (*c.wire) {
            EXPECT_TRUE(line.endsWith(c.wire)) << line.toStdString();
        } else {
            EXPECT_FALSE(line.contains("[wire")) << line.toStdString();
        }
    }
}

TEST_F(StatusWireTest, TheOutputBoxSaysWhatTheStreamDoes) {
    const auto out_line = [&](int n) {
        page->refresh_output_boxes();
        return page->out_text->toPlainText().split('\n').value(n);
    };
    EXPECT_EQ(out_line(4), "DMX Out       LIVE");
    app->output.panic();
    EXPECT_EQ(out_line(4), "DMX Out       BLACKOUT") << "frames still go out, all dark";
    EXPECT_EQ(out_line(5), "Blackout      DISARMED");
    app->output.stop_output();
    EXPECT_EQ(out_line(4), "DMX Out       STOPPED");
}

}  // namespace
}  // namespace orvane
