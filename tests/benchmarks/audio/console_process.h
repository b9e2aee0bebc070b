/*
 * Spawns a child process, talks to it over two pipes and reads its processor time from /proc.
 * start_console returns the pid with the parent's pipe ends, which stay open until stop_console
 * ends the child and closes them. In between, read_strobe_slot takes one line of the child's
 * output, and two calls of cpu_seconds give the time used between them.
 */
#pragma once
// The whole console (the audio test harness) as the audio benchmarks run it: started with
// its standard input and output on pipes, closed by a line, and its CPU time read.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvane::testing {

// Both descriptors are the parent's ends: out is read for what the child prints, in is written to
// reach its standard input.
struct Console {
    pid_t pid = -1;
    int out = -1;
    int in = -1;
};

inline Console start_console(int port, const char* mode) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // ORVANE_AUDIO_HARNESS_PATH measures another build's console (an earlier commit's).
    const char* other = std::getenv("ORVANE_AUDIO_HARNESS_PATH");
    std::vector<std::string> args{other && *other ? other : ORVANE_AUDIO_HARNESS, std::to_string(port), "orvane-kicks",
                                  mode};
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn; the list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Console console;
    ::posix_spawn(&console.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    console.in = to_child[1];
    console.out = from_child[0];
    return console;
}

inline int read_strobe_slot(const Console& console) {
    // Read byte by byte, so nothing after the newline is taken from the pipe. A line of another
    // form, or an early end, gives -1.
    std::string text;
    char c = 0;
    while (::read(console.out, &c, 1) == 1 && c != '\n') text += c;
    int slot = -1;
    std::sscanf(text.c_str(), "strobe-slot %d", &slot);
    return slot;
}

inline void stop_console(Console& console) {
    if (::write(console.in, "close\n", 6) != 6) ::kill(console.pid, SIGKILL);
    int status = 0;
    // Waits up to 100 * 50 ms, 5 s, for the child to end by itself.
    for (int i = 0; i < 100 && ::waitpid(console.pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(console.pid, SIGKILL);
    ::waitpid(console.pid, &status, 0);
    ::close(console.in);
    ::close(console.out);
}

inline double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    // The name in brackets may itself hold spaces or brackets, so counting starts after the last
    // ')', at field 3. Fields 14 and 15 are user and system time in clock ticks: 250 and 50 at 100
    // ticks a second make 3.0 s.
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace orvane::testing
