// The console as a real process listening to a JACK client when the server is killed
// (SIGKILL): Space and closing still darken the rig at once, whatever the dead stream
// does, and picking another input meanwhile holds nothing up.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "private_jack.h"
#include "support/artnet_receiver.h"
#include "support/fresh_home.h"
#include "tone_client.h"

// Runs the console harness as a child process against a private JACK server and judges it by the
// Art-Net frames it sends and its exit status. The fixture starts the server, plays a 60 Hz tone
// into it, then spawns the harness with a pipe as its standard input, so each test steers it by
// writing command lines. Each test first waits for a connection and a lit frame, because darkness
// proves nothing unless the rig was lit, and only then kills the server and drops the tone client.
extern char** environ;

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ArtDmx;

// One non-zero byte is enough; an all-zero or empty frame counts as dark.
bool lit(const ArtDmx& frame) {
    for (std::uint8_t v : frame.data)
        if (v) return true;
    return false;
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class ServerDeathTest : public testing::FreshHome, public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(jack_.start()) << "jackd (dummy driver) did not start";
        tone_ = std::make_unique<testing::ToneClient>();
        ASSERT_TRUE(tone_->ready());
        tone_->play(60, 0.9);
        start_console();
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed before the spawn. With pid_ still -1, kill would
        // signal every process this user may signal, hence the check.
        if (pid_ > 0 && !exited()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
        if (commands_ >= 0) ::close(commands_);
    }

    void start_console() {
        int in[2];
        ASSERT_EQ(::pipe(in), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        // Without this the child would hold a write end of its own input pipe and could never see
        // end of file on it.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        std::vector<std::string> args{ORVANE_AUDIO_HARNESS, std::to_string(receiver_.port()), tone_->name()};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn
        // returns.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The child inherits environ, so the setenv has to come first.
        ASSERT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        commands_ = in[1];
    }
    void send(const std::string& command) {
        const std::string line = command + "\n";
        ASSERT_EQ(::write(commands_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    // Waits until the console listens to the tone and lit frames flow.
    void wait_until_listening_and_lit() {
        ASSERT_TRUE(testing::wait_for([&] { return tone_->connections() > 0; }, std::chrono::seconds(20)))
            << "the console never connected to the tone";
        bool seen = false;
        for (int i = 0; i < 100 && !seen; ++i) {
            for (const ArtDmx& frame : receiver_.receive(1, 100)) seen = seen || lit(frame);
        }
        ASSERT_TRUE(seen) << "no lit frame";
    }
    bool exited() {
        // A child can be reaped only once and a later waitpid would fail, so the result is
        // remembered. status_ means something only once this is true.
        if (!status_known_) status_known_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return status_known_;
    }

    // Members are destroyed in reverse order, so the tone client closes before jack_ goes.
    testing::PrivateJack jack_{48000, 256};
    std::unique_ptr<testing::ToneClient> tone_;
    testing::ArtNetReceiver receiver_;
    pid_t pid_ = -1;
    int commands_ = -1;
    int status_ = 0;
    bool status_known_ = false;
};

TEST_F(ServerDeathTest, AnotherInputThenClosingEndsDarkAtOnce) {
    wait_until_listening_and_lit();
    jack_.stop(SIGKILL);
    tone_.reset();
    receiver_.receive(0);
    send("input Default");
    // The interface still answers: frames keep flowing while the input is changed.
    EXPECT_FALSE(receiver_.receive(5, 1000).empty());
    const Clock::time_point asked = Clock::now();
    send("close");
    std::vector<ArtDmx> frames;
    while (!exited() && ms_since(asked) < 10000) {
        for (ArtDmx& frame : receiver_.receive(1, 50)) frames.push_back(std::move(frame));
    }
    const double took = ms_since(asked);
    // Frames sent just before the exit may still be waiting; without them back() might not be the
    // last one. The time is taken earlier so this wait isn't counted.
    for (ArtDmx& frame : receiver_.receive(0, 100)) frames.push_back(std::move(frame));
    ASSERT_TRUE(exited()) << "the console did not end in 10 s after close";
    std::printf("closed after the server died: exit after %.0f ms\n", took);
    ASSERT_FALSE(frames.empty());
    EXPECT_FALSE(lit(frames.back())) << "the last frame on the wire is lit";
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0);
}

TEST_F(ServerDeathTest, SpaceAfterTheServerDiedDarkensAtOnce) {
    wait_until_listening_and_lit();
    jack_.stop(SIGKILL);
    tone_.reset();
    // Let the console notice (or not) and keep the rig lit as it was.
    receiver_.receive(10, 500);
    const Clock::time_point pressed = Clock::now();
    send("space");
    // -1 stands for no dark frame yet; the first one sets the time and ends the loop, and later
    // frames of the same batch don't overwrite it.
    double dark_after = -1;
    while (dark_after < 0 && ms_since(pressed) < 5000) {
        for (const ArtDmx& frame : receiver_.receive(1, 20)) {
            if (!lit(frame) && dark_after < 0) dark_after = ms_since(pressed);
        }
    }
    ASSERT_GE(dark_after, 0) << "no dark frame within 5 s of Space";
    std::printf("Space after the server died: dark after %.1f ms\n", dark_after);
    // Panic holds: nothing lights again while the input is gone.
    for (const ArtDmx& frame : receiver_.receive(20, 1000)) EXPECT_FALSE(lit(frame));
    send("close");
}

}  // namespace
}  // namespace orvane
