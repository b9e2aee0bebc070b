// The single-instance guard between real processes, each case with its own HOME and
// runtime folder. Waits are bounded (a hang fails the test) but never timed assertions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/unprivileged.h"

// Starts several copies of the probe as real processes and reads their printed lines to see which
// one holds the instance lock, which are refused and which run unguarded. Folders gives a case its
// own HOME and runtime folder, so copies meet only within one case. Probe owns one process: it
// spawns it, splits its output into lines and ends it on destruction. Lines come in the order the
// probe prints them, so a test must take each expected line before asking for the next.
extern char** environ;

namespace {

constexpr int WAIT_LIMIT_MS = 10000;

// A fresh HOME with a private runtime folder in it; removed after the probes are gone
// (declare it before them).
struct Folders {
    Folders() {
        char pattern[] = "/tmp/orvane_instance_XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) home = made;
        runtime = home / "run";
        std::filesystem::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
    }
    ~Folders() {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    std::filesystem::path home, runtime;
};

// One probe process with its output on a pipe.
class Probe {
public:
    Probe(const Folders& folders, bool with_child = false) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> env = {"HOME=" + folders.home.string(), "XDG_RUNTIME_DIR=" + folders.runtime.string(),
                                        "TMPDIR=" + folders.home.string(), "QT_QPA_PLATFORM=offscreen",
                                        "PATH=/usr/bin:/bin"};
        if (with_child) env.push_back("ORVANE_PROBE_CHILD=1");
        start(env, out);
    }
    Probe(const std::vector<std::string>& env) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        start(env, out);
    }
    ~Probe() {
        // After a reaping the pid may belong to another process, so only an unreaped child is
        // signalled.
        if (pid > 0 && !reaped_) {
            ::kill(pid, SIGCONT);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }

    // The next line of output, or nullopt at its end or after the wait limit.
    std::optional<std::string> line() {
        // Reads bring arbitrary pieces: from "guarded\nlisten" this returns "guarded" and keeps
        // "listen" in buffer_ until the rest arrives. Text without a newline at the end of output
        // is not returned.
        while (true) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return text;
            }
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, WAIT_LIMIT_MS) <= 0) return std::nullopt;
            char chunk[256];
            const ssize_t got = ::read(fd_, chunk, sizeof chunk);
            if (got <= 0) {
                // Set at the end of output but not on a timeout; exit_status() tells the two apart
                // by it.
                ended_ = true;
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // Reads up to the end of output, then collects the exit status; nullopt on a hang
    // or an end by signal.
    std::optional<int> exit_status() {
        // Unread lines are dropped here, so check them with line() first.
        while (line()) {
        }
        // Output closed means the process is ending; a hang with output open is not waited on.
        int status = 0;
        // After the end of output this blocks until the process is gone. After a timeout WNOHANG
        // gives 0 for a live process, the result is nullopt, and reaped_ stays false so that the
        // destructor still kills it.
        if (::waitpid(pid, &status, ended_ ? 0 : WNOHANG) <= 0) return std::nullopt;
        reaped_ = true;
        if (!WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }
    // Without WUNTRACED a stopped child also gives 0, so it counts as running.
    bool running() {
        int status = 0;
        return !reaped_ && ::waitpid(pid, &status, WNOHANG) == 0;
    }
    // Returns only once the process is gone, so a probe started next cannot meet one that is still
    // dying.
    void kill_now() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        reaped_ = true;
    }

    pid_t pid = -1;

private:
    // Takes over both pipe ends: the write end is closed so that the end of output shows when the
    // probe ends, and the read end is kept in fd_.
    void start(const std::vector<std::string>& env, int out[2]) {
        std::vector<char*> envp;
        for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        char path[] = ORVANE_INSTANCE_PROBE;
        char* args[] = {path, nullptr};
        if (::posix_spawn(&pid, path, &actions, nullptr, args, envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        fd_ = out[0];
    }
    int fd_ = -1;
    std::string buffer_;
    bool reaped_ = false;
    bool ended_ = false;
};

// The first copy up and answering front requests.
void expect_guarded(Probe& probe) {
    EXPECT_EQ(probe.line(), "guarded");
    // Printed after the request server is set up, so a probe started from here on finds it there.
    EXPECT_EQ(probe.line(), "listening 1");
}

void expect_refused(Probe& probe) {
    EXPECT_EQ(probe.line(), "already_running");
    EXPECT_EQ(probe.exit_status(), 0);
}

// What has become of the first copy when the second starts. A stopped one is alive but cannot
// answer.
enum class First { running, killed, killed_leaving_child, stopped };

TEST(InstanceGuard, ASecondStartMeetsTheFirstOnlyWhileItLives) {
    struct Case {
        First first;
        bool second_refused;
    };
    for (const Case& c : std::initializer_list<Case>{
             {First::running, true},
             {First::killed, false},
             {First::killed_leaving_child, false},
             {First::stopped, true},
         }) {
        SCOPED_TRACE(static_cast<int>(c.first));
        const Folders folders;
        Probe first(folders, c.first == First::killed_leaving_child);
        expect_guarded(first);
        pid_t child = -1;
        if (c.first == First::killed_leaving_child) {
            const std::string text = first.line().value_or("");
            ASSERT_EQ(text.rfind("child ", 0), 0u) << text;
            // The prefix "child " is six characters long, so "child 4242" gives 4242.
            child = std::stoi(text.substr(6));
            ASSERT_GT(child, 0);
        }
        if (c.first == First::killed || c.first == First::killed_leaving_child) first.kill_now();
        if (c.first == First::stopped) {
            ASSERT_EQ(::kill(first.pid, SIGSTOP), 0);
        }

        const auto started = std::chrono::steady_clock::now();
        Probe second(folders);
        if (c.second_refused) {
            expect_refused(second);
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            std::printf("second start answered in %lld ms\n", static_cast<long long>(ms.count()));
            if (c.first == First::stopped) {
                // The first copy must run again before its next line is read, or the wait would
                // end without one.
                ASSERT_EQ(::kill(first.pid, SIGCONT), 0);
            }
            // The request waited in the socket's queue while the first copy was stopped.
            EXPECT_EQ(first.line(), "front");
            EXPECT_TRUE(first.running());
        } else {
            // The dead copy left its lock file and socket; neither counts.
            expect_guarded(second);
            // A third start shows that the second took over fully: others are refused and it
            // answers their requests.
            Probe third(folders);
            expect_refused(third);
            EXPECT_EQ(second.line(), "front");
        }
        if (child > 0) {
            EXPECT_EQ(::kill(child, 0), 0) << "the child outlived the first copy";
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
}

TEST(InstanceGuard, OfFourStartedAtOnceExactlyOneKeepsRunning) {
    const Folders folders;
    std::vector<std::unique_ptr<Probe>> probes;
    // The constructor returns without waiting for the probe's output, so the four start side by
    // side. Each Probe sits behind a pointer because a copy would signal the same process and
    // close the same pipe twice.
    for (int i = 0; i < 4; ++i) probes.push_back(std::make_unique<Probe>(folders));
    int guarded = 0, refused = 0;
    for (auto& probe : probes) {
        const std::string first_line = probe->line().value_or("");
        if (first_line == "guarded") {
            ++guarded;
            EXPECT_EQ(probe->line(), "listening 1");
        } else {
            EXPECT_EQ(first_line, "already_running");
            EXPECT_EQ(probe->exit_status(), 0);
            ++refused;
        }
    }
    EXPECT_EQ(guarded, 1);
    EXPECT_EQ(refused, 3);
    int running = 0;
    // The refused ones were reaped by exit_status(), so just the guarded one can count.
    for (auto& probe : probes) running += probe->running() ? 1 : 0;
    EXPECT_EQ(running, 1);
}

// The folder the lock falls back to when the runtime folder is not private.
std::filesystem::path state_folder(const Folders& folders) {
    return folders.home / ".local" / "state" / "orvane-studio";
}

std::vector<std::string> env_without_runtime_folder(const Folders& folders, const std::string& runtime) {
    return {"HOME=" + folders.home.string(), "XDG_RUNTIME_DIR=" + runtime, "TMPDIR=" + runtime,
            "QT_QPA_PLATFORM=offscreen"};
}

TEST(InstanceGuard, AnUnsharedRuntimeFolderFallsBackToAPrivateFolderInTheHome) {
    const Folders folders;
    ::chmod(folders.runtime.c_str(), 0755);  // readable by others: not the user's own
    Probe first(folders);
    expect_guarded(first);
    Probe second(folders);
    expect_refused(second);
    EXPECT_EQ(first.line(), "front");
    EXPECT_TRUE(std::filesystem::exists(state_folder(folders) / "orvane-studio.lock"));
    struct stat info {};
    ASSERT_EQ(::stat(state_folder(folders).c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so the folder must be exactly 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // Probe sets TMPDIR to the HOME folder here, so a fallback under the temporary folder would
    // show up in it.
    EXPECT_FALSE(std::filesystem::exists(folders.home / ("orvane-studio-" + std::to_string(::getuid()))))
        << "nothing under the temporary folder";
}

// A fallback folder someone else made, or left open, is never used: both copies run,
// and each says it is unguarded.
TEST(InstanceGuard, AFallbackFolderThatIsNotPrivateLeavesTheProgramUnguarded) {
    enum class Hostile { open_mode, other_owner, link };
    // The other_owner case comes last because GTEST_SKIP() leaves the whole test; the other two
    // have run by then.
    for (Hostile hostile : {Hostile::open_mode, Hostile::link, Hostile::other_owner}) {
        SCOPED_TRACE(static_cast<int>(hostile));
        const Folders folders;
        const std::filesystem::path folder = state_folder(folders);
        std::filesystem::create_directories(folder.parent_path());
        if (hostile == Hostile::link) {
            std::filesystem::create_directory(folders.home / "elsewhere");
            ::chmod((folders.home / "elsewhere").c_str(), 0700);
            // The target is the user's own and 0700, so the link alone is what must be refused.
            std::filesystem::create_directory_symlink(folders.home / "elsewhere", folder);
        } else {
            std::filesystem::create_directory(folder);
            ::chmod(folder.c_str(), hostile == Hostile::open_mode ? 0777 : 0700);
        }
        if (hostile == Hostile::other_owner) {
            std::string why;
            const auto handed = orvane::testing::as_unprivileged(
                folder.string(), [] { return 0; }, &why);
            struct stat info {};
            if (!handed || ::stat(folder.c_str(), &info) != 0 || info.st_uid == ::geteuid())
                GTEST_SKIP() << "no other account to hand the folder to: " << why;
        }
        // A plain file stands in place of the runtime and temporary folders: no folder can be made
        // under it, so the one in HOME is what remains to be tried.
        const std::string not_a_folder = (folders.home / "file").string();
        if (std::FILE* file = std::fopen(not_a_folder.c_str(), "w")) std::fclose(file);
        const auto env = env_without_runtime_folder(folders, not_a_folder);
        Probe first(env);
        Probe second(env);
        EXPECT_EQ(first.line(), "unguarded");
        EXPECT_EQ(second.line(), "unguarded");
        EXPECT_EQ(first.line(), "listening 0");
        EXPECT_TRUE(first.running());
        EXPECT_TRUE(second.running());
        // The check follows the link, so in that case it looks into the target folder.
        EXPECT_FALSE(std::filesystem::exists(folder / "orvane-studio.lock"));
    }
}

// Nothing under HOME is prepared for the fallback, so the program has to make that folder itself
// before it can lock there.
TEST(InstanceGuard, WithoutARuntimeFolderTheHomeFolderGuards) {
    const Folders folders;
    const auto env = env_without_runtime_folder(folders, "");
    Probe first(env);
    expect_guarded(first);
    Probe second(env);
    expect_refused(second);
    EXPECT_EQ(first.line(), "front");
}

}  // namespace
