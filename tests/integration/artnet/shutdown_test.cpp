// The console as a real process, lit and streaming to a receiver on 127.0.0.1, ended by
// a signal: the ones that close it run the whole shutdown (ten zero frames, the saved
// configuration), the crashes still send zero frames before the process dies of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/artnet_receiver.h"
#include "support/fresh_home.h"

extern char** environ;

namespace orvane {
namespace {

using testing::ArtDmx;

bool lit(const ArtDmx& frame) {
    for (std::uint8_t v : frame.data)
        if (v) return true;
    return false;
}

int next_sequence(int sequence) {
    return sequence == 255 ? 1 : sequence + 1;
}

class ShutdownTest : public testing::FreshHome, public ::testing::Test {
protected:
    // Starts the harness in this fresh HOME, offscreen, without core files.
    pid_t start(const std::string& how) {
        return spawn({ORVANE_CONSOLE_HARNESS, std::to_string(receiver.port()), how});
    }

    pid_t spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }

    // Collects frames until the first lit one (and returns true), or the process ends.
    bool wait_for_light(pid_t pid) {
        for (int i = 0; i < 100; ++i) {
            for (ArtDmx& frame : receiver.receive(1, 200)) {
                const bool is_lit = lit(frame);
                frames.push_back(std::move(frame));
                if (is_lit) return true;
            }
            if (exited(pid)) return false;
        }
        return false;
    }

    // Whether the process has a handler for signal_number (its SigCgt mask in /proc).
    static bool catches(pid_t pid, int signal_number) {
        std::ifstream status_file("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status_file, line)) {
            if (line.rfind("SigCgt:", 0) == 0) {
                return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1)) & 1;
            }
        }
        return false;
    }

    bool exited(pid_t pid) {
        if (status_known) return true;
        status_known = ::waitpid(pid, &status, WNOHANG) == pid;
        return status_known;
    }

    // Waits for the end of the process (20 s at most), then takes the last frames.
    void wait_for_end(pid_t pid) {
        for (int i = 0; i < 200 && !exited(pid); ++i) {
            for (ArtDmx& frame : receiver.receive(1, 100)) frames.push_back(std::move(frame));
        }
        if (!exited(pid)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the console did not end";
        }
        for (ArtDmx& frame : receiver.receive(0)) frames.push_back(std::move(frame));
    }

    // How many frames at the end are all zero, with sequence numbers that follow on.
    std::size_t trailing_zero_frames() const {
        std::size_t n = 0;
        for (auto it = frames.rbegin(); it != frames.rend() && !lit(*it); ++it) {
            const auto before = std::next(it);
            if (before != frames.rend()) {
                EXPECT_EQ(it->sequence, next_sequence(before->sequence));
            }
            ++n;
        }
        return n;
    }

    testing::ArtNetReceiver receiver;
    std::vector<ArtDmx> frames;
    bool private_network = std::getenv("ORVANE_PRIVATE_NETNS") != nullptr;
    int status = 0;
    bool status_known = false;
};

TEST_F(ShutdownTest, TermIntAndHupCloseTheWindowWithItsZeroFramesAndSaving) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        frames.clear();
        status_known = false;
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        const pid_t pid = start("wait");
        ASSERT_TRUE(wait_for_light(pid));
        ::kill(pid, signal_number);
        wait_for_end(pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_GE(trailing_zero_frames(), 10u);
        bool saved = false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
            saved = saved || entry.path().filename() == "v7_main_config.json";
        }
        EXPECT_TRUE(saved) << "no configuration saved on close";
    }
}

// The program itself, as installed: stopped and dark, but a terminated console still
// ends with its ten zero frames to the configured target (Art-Net's own port here).
TEST_F(ShutdownTest, TheProgramItselfClosesOnSigterm) {
    if (!private_network) GTEST_SKIP() << "needs a loopback-only network namespace (in_loopback_netns.sh as root)";
    const std::filesystem::path config = home / "Documents" / "Orvane" / "config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "v7_main_config.json") << "{\"target_ip\": \"127.0.0.1\"}\n";
    testing::ArtNetReceiver artnet(6454);
    const pid_t pid = spawn({ORVANE_PROGRAM});
    // The program sends nothing until it closes; once it catches SIGTERM, the signal waits
    // for its window whenever it comes.
    for (int i = 0; i < 2000 && !catches(pid, SIGTERM) && !exited(pid); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(catches(pid, SIGTERM));
    ::kill(pid, SIGTERM);
    std::vector<ArtDmx> got;
    for (int i = 0; i < 200 && !exited(pid); ++i) {
        for (ArtDmx& frame : artnet.receive(1, 100)) got.push_back(std::move(frame));
    }
    if (!exited(pid)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the program did not end";
    }
    for (ArtDmx& frame : artnet.receive(0)) got.push_back(std::move(frame));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(got.size(), 10u);
    for (const ArtDmx& frame : got) EXPECT_FALSE(lit(frame));
}

TEST_F(ShutdownTest, CrashesSendZeroFramesAndStillEndTheProcess) {
    struct Case {
        const char* how;
        int signal_number;
    };
    for (const Case& c : {Case{"segv", SIGSEGV}, Case{"abort", SIGABRT}, Case{"bus", SIGBUS}, Case{"fpe", SIGFPE},
                          Case{"throw", SIGABRT}}) {
        SCOPED_TRACE(c.how);
        frames.clear();
        status_known = false;
        const pid_t pid = start(c.how);
        ASSERT_TRUE(wait_for_light(pid));
        wait_for_end(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal_number);
        EXPECT_GE(trailing_zero_frames(), 5u);
    }
}

}  // namespace
}  // namespace orvane
