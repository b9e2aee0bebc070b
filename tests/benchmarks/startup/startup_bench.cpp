// Starts the console (the start-up probe) several times, each with a fresh HOME, and
// prints the distribution of the time from process start to the main window's first
// painted frame and of the resident memory after start.
//   orvane_startup_bench [runs=15]
// The platform comes from QT_QPA_PLATFORM (offscreen unless set; xcb under Xvfb).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Run {
    double to_first_frame_ms = 0;
    double exec_to_main_ms = 0;
    double rss_first_mb = 0;
    double rss_mb = 0;
};

bool run_once(Run& out) {
    char pattern[] = "/tmp/orvane-startup-XXXXXX";
    const std::string home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    char* argv[] = {const_cast<char*>(ORVANE_STARTUP_PROBE), nullptr};
    pid_t pid = 0;
    const long long started = now_ns();
    const int spawned = posix_spawn(&pid, ORVANE_STARTUP_PROBE, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) return false;
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(home);

    long long first_frame = 0, main_entry = 0, rss_first = 0, rss = 0;
    std::istringstream lines(text);
    std::string key;
    long long value = 0;
    while (lines >> key >> value) {
        if (key == "first_frame_ns") first_frame = value;
        if (key == "main_entry_ns") main_entry = value;
        if (key == "rss_first_kb") rss_first = value;
        if (key == "rss_kb") rss = value;
    }
    if (!first_frame || !WIFEXITED(status)) return false;
    out.to_first_frame_ms = static_cast<double>(first_frame - started) / 1e6;
    out.exec_to_main_ms = static_cast<double>(main_entry - started) / 1e6;
    out.rss_first_mb = static_cast<double>(rss_first) / 1024.0;
    out.rss_mb = static_cast<double>(rss) / 1024.0;
    return true;
}

// Prints the distribution and returns the median.
double report(const char* name, std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)]; };
    std::printf("%-28s median %8.1f %s   min %8.1f   p90 %8.1f   max %8.1f\n", name, at(0.5), unit, values.front(),
                at(0.9), values.back());
    return at(0.5);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<double> frame, entry, rss_first, rss;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!run_once(run)) {
            std::fprintf(stderr, "run %d failed\n", i);
            return 1;
        }
        frame.push_back(run.to_first_frame_ms);
        entry.push_back(run.exec_to_main_ms);
        rss_first.push_back(run.rss_first_mb);
        rss.push_back(run.rss_mb);
    }
    std::printf("%d runs, platform %s\n", runs, std::getenv("QT_QPA_PLATFORM"));
    const double frame_median = report("start to first frame", frame, "ms");
    report("  of which exec to main()", entry, "ms");
    report("resident at first frame", rss_first, "MB");
    const double rss_median = report("resident 1 s after start", rss, "MB");
    std::printf("goals: first frame < 400 ms (median / goal %.2f), resident < 80 MB (median / goal %.2f)\n",
                frame_median / 400.0, rss_median / 80.0);
    return 0;
}
