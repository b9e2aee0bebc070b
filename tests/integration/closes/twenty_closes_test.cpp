// The whole console with 5,000 full-state cues, closed twenty times as an operator closes
// it: one close request from the window system (WM_DELETE_WINDOW) to its main window, sent
// at a different moment after the window appeared each time. Every request must end the
// process; a request that is dropped leaves it running.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/app.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "support/fake_scheduler.h"
#include "support/fresh_home.h"
#include "support/scripted_dialogs.h"

extern char** environ;

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int CUES = 5000;
constexpr int CLOSES = 20;
// Far beyond a close of this library (well under two seconds here): past it, the request
// was lost.
constexpr auto CLOSE_WITHIN = std::chrono::seconds(15);

// A show-size library of full-state cues, and a main configuration aiming at loopback.
void make_library() {
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    {
        App app(scheduler, dialogs);
        app.output.target_ip.set("127.0.0.1");
        {
            CueLibrary::ChangeBatch batch(app.cues);
            for (int n = 0; n < CUES; ++n) {
                FixtureModel& fixture = app.fixtures[static_cast<std::size_t>(n % 4)];
                fixture.set("graphic", n % 256, false, false);
                fixture.set("color", (n * 7) % 256, false, false);
                const std::string name = "Cue " + std::to_string(n);
                app.cues.store_cue(name, app.cues.cue_from_current_state(name, fixture));
            }
        }
        ASSERT_TRUE(app.cues.save_session_cues(true));
        app.close();
    }
    const std::string config = (std::filesystem::path(configs_dir()) / "v7_main_config.json").string();
    Json settings = read_json_file(config).value_or(Json::object());
    settings["target_ip"] = "127.0.0.1";
    std::string error;
    ASSERT_TRUE(write_json_atomic(config, settings, &error)) << error;
}

// The window system as a window manager sees it: the console's mapped top-level window,
// and the close request a manager sends when the operator clicks its close button.
class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        pid_ = atom("_NET_WM_PID");
        protocols_ = atom("WM_PROTOCOLS");
        delete_ = atom("WM_DELETE_WINDOW");
    }
    ~Display() { xcb_disconnect(connection_); }
    bool ok() const { return !xcb_connection_has_error(connection_) && pid_ && delete_; }

    // The viewable top-level window that process pid made, if there is one yet.
    std::optional<xcb_window_t> window_of(pid_t pid) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr), &std::free);
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (viewable(children[i]) && owner(children[i]) == pid) return children[i];
        }
        return std::nullopt;
    }

    void send_close(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols_;
        message.data.data32[0] = delete_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : 0;
    }
    bool viewable(xcb_window_t window) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }
    pid_t owner(xcb_window_t window) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, pid_, XCB_ATOM_CARDINAL, 0, 1),
                                   nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) return -1;
        return static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t pid_ = 0, protocols_ = 0, delete_ = 0;
};

// Waits for the process to end; its exit status, or nothing if it still runs at the deadline.
std::optional<int> wait_for_exit(pid_t pid, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

class TwentyClosesTest : public testing::FreshHome, public ::testing::Test {
protected:
    pid_t start_console() {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        std::string program = ORVANE_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        return pid;
    }
};

TEST_F(TwentyClosesTest, EveryCloseRequestEndsAConsoleHoldingFiveThousandCues) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under under_xvfb.sh)";
    Display display;
    ASSERT_TRUE(display.ok()) << "no X display";
    make_library();
    const auto cue_file = std::filesystem::path(configs_dir()) / "v7_session_cues.json";
    std::vector<std::string> lost;
    for (int round = 0; round < CLOSES; ++round) {
        SCOPED_TRACE("close " + std::to_string(round + 1));
        const pid_t pid = start_console();
        std::optional<xcb_window_t> window;
        const auto shown_by = Clock::now() + std::chrono::seconds(30);
        while (!(window = display.window_of(pid)) && Clock::now() < shown_by)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(window) << "the main window never appeared";
        // From at once to two seconds after it appeared: start-up work still running, and done.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 100));
        display.send_close(*window);
        const std::optional<int> status = wait_for_exit(pid, Clock::now() + CLOSE_WITHIN);
        if (!status) {
            lost.push_back(std::to_string(round + 1));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            continue;
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    }
    std::string named;
    for (const std::string& round : lost) named += " " + round;
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << CLOSES << " close requests lost:" << named;
    EXPECT_GT(std::filesystem::file_size(cue_file), 1000000u) << "the library is still there";
}

}  // namespace
}  // namespace orvane
