#pragma once
// A JACK server of a test's own (dummy driver, at the rate and block size it asks for),
// for tests that kill, restart or start it late: the shared test peer stays untouched.
// Every JACK client of this process and its children then talks to it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvane::testing {

class PrivateJack {
public:
    PrivateJack(int rate, int block) : rate_(rate), block_(block) {
        if (const char* before = std::getenv("JACK_DEFAULT_SERVER")) before_ = before;
        name_ = private_server_name();
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    }
    ~PrivateJack() {
        stop(SIGTERM);
        if (before_.empty()) {
            ::unsetenv("JACK_DEFAULT_SERVER");
        } else {
            ::setenv("JACK_DEFAULT_SERVER", before_.c_str(), 1);
        }
    }
    PrivateJack(const PrivateJack&) = delete;
    PrivateJack& operator=(const PrivateJack&) = delete;

    // Starts the server and waits (bounded) until clients can connect. Without -t JACK
    // waits for a client's activation ten times two periods, 27 ms at 64 frames and
    // 48 kHz: a non-real-time server on a busy machine misses that, and the client is
    // refused. 500 ms is JACK's own time-out for real-time servers.
    bool start() {
        const std::string r = std::to_string(rate_), p = std::to_string(block_);
        if (!spawn({"jackd", "--no-realtime", "-t", "500", "-n", name_, "-d", "dummy", "-r", r, "-p", p}, pid_)) {
            return false;
        }
        pid_t waiter = -1;
        if (!spawn({"jack_wait", "-s", name_, "-w", "-t", "10"}, waiter)) return false;
        int status = 0;
        ::waitpid(waiter, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // SIGKILL: the server dies without a word to its clients.
    void stop(int how) {
        if (pid_ <= 0) return;
        ::kill(pid_, how);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    const std::string& name() const { return name_; }

private:
    // One name for the private servers of one program of one build: JACK keeps a registry
    // of at most eight server names, and a server killed outright leaves its entry behind
    // until a server of the same name takes it back (fresh names filled it within a few
    // runs). Yet two programs, or two builds, on one machine each need their own: under
    // a shared name one run's server answered another's clients at the wrong rate.
    static std::string private_server_name() {
        std::error_code error;
        const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06zx", std::hash<std::string>{}(program)&0xffffff);
        return std::string("orvane-private-") + suffix;
    }
    static bool spawn(std::vector<std::string> args, pid_t& pid) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed = ::posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        return failed == 0;
    }

    int rate_;
    int block_;
    std::string name_;
    std::string before_;
    pid_t pid_ = -1;
};

}  // namespace orvane::testing
