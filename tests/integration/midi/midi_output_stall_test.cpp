// The program's MIDI output on a JACK server that stops running its cycle (a server
// stalled, or one that timed the client out on a busy machine): sends must come back,
// refused once the port's buffer is full, instead of waiting for room that never comes.
// The server is the test's own, so stopping it stalls no other test.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "midi/jack_midi_output.h"
#include "support/peer_skip.h"

extern char** environ;

namespace orvane {
namespace {

class OwnJackServer {
public:
    OwnJackServer() : name_("orvane-stall-" + std::to_string(::getpid())) {
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        std::vector<std::string> args = {"jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r", "44100"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, "jackd", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        // Up once a client can open on it (bounded: a server that never comes is a skip).
        for (int i = 0; pid_ && i < 100 && !up_; ++i) {
            if (jack_client_t* probe = jack_client_open("stall-probe", JackNoStartServer, nullptr)) {
                jack_client_close(probe);
                up_ = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }
    ~OwnJackServer() {
        if (!pid_) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool up() const { return up_; }
    void stop() { ::kill(pid_, SIGSTOP); }
    void resume() { ::kill(pid_, SIGCONT); }

private:
    std::string name_;
    pid_t pid_ = 0;
    bool up_ = false;
};

TEST(MidiOutputStall, SendsComeBackRefusedWhileJackStopsRunningThePort) {
    OwnJackServer server;
    if (!server.up()) ORVANE_PEER_MISSING("jackd could not start a server of the test's own");
    std::string error;
    auto port = JackMidiOutput::open("orvane-stall-out", error);
    ASSERT_TRUE(port) << error;
    server.stop();
    const std::uint8_t note[3] = {0x90, 0x05, 0x7F};
    int refused = 0;
    std::string refusal;
    // Far more than the buffer holds: the old output waited forever at the first that did not fit.
    for (int i = 0; i < 30000; ++i) {
        std::string why;
        if (!port->send(note, why)) {
            ++refused;
            refusal = why;
        }
    }
    server.resume();
    EXPECT_GT(refused, 0);
    EXPECT_EQ(refusal, "MIDI output stalled: JACK is not taking messages");
    port.reset();  // closes with the server running again
}

}  // namespace
}  // namespace orvane
