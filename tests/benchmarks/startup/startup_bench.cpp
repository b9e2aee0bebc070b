// Starts the console (the start-up probe) several times, each with a fresh HOME, and
// prints the distribution of the time from process start to the main window's first
// painted frame and of the resident memory after start.
//   orvane_startup_bench [runs=15] [full_cues=0]
// With full_cues, a home holding that many full-state cues (made once by the cue library
// probe) is started in turn with an empty one, so the empty start is the floor measured in
// the same run; the time the library was applied is printed too.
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
    double to_library_ms = -1;  // -1: not applied before the probe quit
    long long library_cues = 0;
    double exec_to_main_ms = 0;
    double rss_first_mb = 0;
    double rss_mb = 0;
};

bool run_once(Run& out, const std::string& library_home) {
    char pattern[] = "/tmp/orvane-startup-XXXXXX";
    const std::string home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    if (!library_home.empty()) {
        std::filesystem::copy(std::filesystem::path(library_home) / "Documents",
                              std::filesystem::path(home) / "Documents", std::filesystem::copy_options::recursive);
    }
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

    long long first_frame = 0, main_entry = 0, rss_first = 0, rss = 0, library_in = 0;
    std::istringstream lines(text);
    std::string key;
    long long value = 0;
    while (lines >> key >> value) {
        if (key == "first_frame_ns") first_frame = value;
        if (key == "main_entry_ns") main_entry = value;
        if (key == "rss_first_kb") rss_first = value;
        if (key == "rss_kb") rss = value;
        if (key == "library_in_ns") library_in = value;
        if (key == "library_cues") out.library_cues = value;
    }
    if (library_in) out.to_library_ms = static_cast<double>(library_in - started) / 1e6;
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

// A home holding count full-state cues, made by the cue library probe; empty on failure.
std::string make_library(int count) {
    char pattern[] = "/tmp/orvane-library-XXXXXX";
    const std::string home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    pid_t pid = 0;
    const std::string count_text = std::to_string(count);
    char* argv[] = {const_cast<char*>(ORVANE_CUE_LIBRARY_PROBE), const_cast<char*>("make"), const_cast<char*>("full"),
                    const_cast<char*>(count_text.c_str()), nullptr};
    if (posix_spawn(&pid, ORVANE_CUE_LIBRARY_PROBE, nullptr, nullptr, argv, environ) != 0) return "";
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? home : "";
}

struct Series {
    std::vector<double> frame, entry, library, rss_first, rss;
    long long cues = 0;
    void add(const Run& run) {
        frame.push_back(run.to_first_frame_ms);
        entry.push_back(run.exec_to_main_ms);
        if (run.to_library_ms >= 0) library.push_back(run.to_library_ms);
        rss_first.push_back(run.rss_first_mb);
        rss.push_back(run.rss_mb);
        cues = run.library_cues;
    }
    // Prints the distributions and returns the median of the first frame.
    double print(const char* title, int runs) const {
        std::printf("%s (%lld cues)\n", title, cues);
        const double median = report("start to first frame", frame, "ms");
        report("  of which exec to main()", entry, "ms");
        if (!library.empty()) report("start to library applied", library, "ms");
        if (static_cast<int>(library.size()) < runs)
            std::printf("  library not applied within 1 s of the first frame in %d runs\n",
                        runs - static_cast<int>(library.size()));
        report("resident at first frame", rss_first, "MB");
        report("resident 1 s after start", rss, "MB");
        return median;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int full_cues = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string library_home = full_cues > 0 ? make_library(full_cues) : "";
    if (full_cues > 0 && library_home.empty()) {
        std::fprintf(stderr, "the cue library could not be made\n");
        return 1;
    }
    Series empty, library;
    for (int i = 0; i < runs; ++i) {
        // In turn, so the floor and the library see the same machine.
        for (Series* series : {&empty, &library}) {
            if (series == &library && library_home.empty()) continue;
            Run run;
            if (!run_once(run, series == &library ? library_home : "")) {
                std::fprintf(stderr, "run %d failed\n", i);
                return 1;
            }
            series->add(run);
        }
    }
    std::printf("%d runs, platform %s\n", runs, std::getenv("QT_QPA_PLATFORM"));
    const double frame_median = empty.print("empty home (the floor)", runs);
    const double rss_median = empty.rss.empty() ? 0 : [&] {
        std::vector<double> sorted = empty.rss;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }();
    std::printf("goals: first frame < 400 ms (median / goal %.2f), resident < 80 MB (median / goal %.2f)\n",
                frame_median / 400.0, rss_median / 80.0);
    if (library_home.empty()) return 0;
    const double library_median = library.print("full-state cue library", runs);
    std::printf("library first frame: median %.1f ms, %.1f ms over the floor; goal < 600 ms (median / goal %.2f)\n",
                library_median, library_median - frame_median, library_median / 600.0);
    std::filesystem::remove_all(library_home);
    return 0;
}
