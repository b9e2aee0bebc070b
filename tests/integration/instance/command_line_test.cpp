// The real program's --help, --version and unknown options: they answer and end without
// a display, without the one-copy lock (a running copy is not even asked to the front)
// and without starting the console.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the built program as a child process with chosen arguments and checks its exit status and
// both output streams. The fixture makes a temporary HOME and runtime folder, spawn() starts a
// process with its outputs on pipes, and collect() drains them into an Outcome. The test first
// starts the probe in the same folders and waits until it listens, since only then does its
// silence show that the program left it alone.
constexpr int WAIT_LIMIT_MS = 10000;

struct Outcome {
    int status = -1;  // exit status; -1 for a hang or an end by signal
    std::string out, err;
};

// Reads both pipes to their end (bounded by the wait limit), then reaps the process.
Outcome collect(pid_t pid, int out_fd, int err_fd) {
    Outcome run;
    // Both pipes are polled together, because a child that fills one while the reader waits on the
    // other would block. A closed pipe gets fd -1, which poll() skips, and the loop ends when both
    // are -1.
    std::vector<pollfd> open = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    while (open[0].fd >= 0 || open[1].fd >= 0) {
        // The limit restarts with each poll(), so it bounds a silent stretch of 10 s, not the
        // whole run.
        if (::poll(open.data(), open.size(), WAIT_LIMIT_MS) <= 0) break;
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (open[i].fd < 0 || !open[i].revents) continue;
            char chunk[4096];
            const ssize_t got = ::read(open[i].fd, chunk, sizeof chunk);
            if (got <= 0) {
                ::close(open[i].fd);
                open[i].fd = -1;
                continue;
            }
            (i == 0 ? run.out : run.err).append(chunk, static_cast<std::size_t>(got));
        }
    }
    int status = 0;
    // A pipe still open here means the wait gave up. The kill lets waitpid() return, and an end by
    // signal leaves status at -1.
    if (open[0].fd >= 0 || open[1].fd >= 0) {
        ::kill(pid, SIGKILL);
        for (const pollfd& p : open)
            if (p.fd >= 0) ::close(p.fd);
    }
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* out_fd, int* err_fd) {
    int out[2], err[2];
    // Close-on-exec keeps these pipe ends out of the started program; the copies that dup2 makes
    // on 1 and 2 do not carry the flag and stay open there.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return -1;
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    *out_fd = out[0];
    *err_fd = err[0];
    // The parent's write ends are closed by now; with one left open, collect() would not see the
    // end of output.
    return pid;
}

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() {
        char pattern[] = "/tmp/orvane_cmdline_XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) home = made;
        runtime = home / "run";
        // The mode set below matters: a runtime folder open to others makes the lock fall back to
        // a folder in HOME.
        std::filesystem::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
    }
    ~CommandLineTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    // No DISPLAY, no WAYLAND_DISPLAY and no QT_QPA_PLATFORM: a program that opened a
    // window here would fail to start.
    std::vector<std::string> env() const {
        return {"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + runtime.string(), "PATH=/usr/bin:/bin"};
    }
    // A failed spawn gives the default Outcome, whose status of -1 matches no case below.
    Outcome program(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{ORVANE_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        int out = -1, err = -1;
        const pid_t pid = spawn(argv, env(), &out, &err);
        if (pid < 0) return {};
        return collect(pid, out, err);
    }
    std::filesystem::path home, runtime;
};

TEST_F(CommandLineTest, AnswersWithoutADisplayAndBesideARunningCopy) {
    // A running copy: the probe holds the lock and answers front requests.
    int probe_out = -1, probe_err = -1;
    std::vector<std::string> probe_env = env();
    // The probe shows a window, so unlike the program's runs it needs a platform that works
    // without a display.
    probe_env.push_back("QT_QPA_PLATFORM=offscreen");
    const pid_t probe = spawn({ORVANE_INSTANCE_PROBE}, probe_env, &probe_out, &probe_err);
    ASSERT_GT(probe, 0);
    std::string probe_text;
    while (probe_text.find("listening 1\n") == std::string::npos) {
        pollfd ready{probe_out, POLLIN, 0};
        ASSERT_GT(::poll(&ready, 1, WAIT_LIMIT_MS), 0) << probe_text;
        char chunk[256];
        const ssize_t got = ::read(probe_out, chunk, sizeof chunk);
        ASSERT_GT(got, 0) << probe_text;
        probe_text.append(chunk, static_cast<std::size_t>(got));
    }
    ASSERT_EQ(probe_text, "guarded\nlistening 1\n");

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out_start, err_part;
    };
    const std::vector<Case> cases = {
        {{"--version"}, 0, "orvane-studio 1.0\n", ""},
        {{"--help"}, 0, "Usage: orvane-studio [options]\n", ""},
        {{"--bogus"}, 2, "", "Unknown option 'bogus'"},
        {{"--config", (home / "none.json").string()}, 2, "", "no such file"},
    };
    for (const Case& c : cases) {
        const Outcome run = program(c.arguments);
        const std::string what = c.arguments.front();
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.out << run.err;
        EXPECT_EQ(run.out.rfind(c.out_start, 0), 0u) << what << ": " << run.out;
        // A case with an err_part is a refused command line: the message and the usage go to
        // standard error, and standard output stays empty.
        if (c.err_part.empty()) {
            EXPECT_EQ(run.err, "") << what;
        } else {
            EXPECT_NE(run.err.find(c.err_part), std::string::npos) << what << ": " << run.err;
            EXPECT_NE(run.err.find("Usage: orvane-studio"), std::string::npos) << what << ": " << run.err;
            EXPECT_EQ(run.out, "") << what;
        }
        EXPECT_EQ(run.err.find("already running"), std::string::npos) << what;
    }
    // None of them reached the running copy.
    pollfd ready{probe_out, POLLIN, 0};
    // A result of 0 means no output for 200 ms. A probe that had printed "front", or had died and
    // closed its pipe, would make poll() return 1.
    EXPECT_EQ(::poll(&ready, 1, 200), 0) << "the running copy was asked to the front";
    ::kill(probe, SIGKILL);
    ::waitpid(probe, nullptr, 0);
    ::close(probe_out);
    ::close(probe_err);
}

}  // namespace
