// Guards itself as the console's entry point does, then shows a bare window instead of
// the console. Prints one line per event: "already_running" (and exits 0) for a refused
// start; "guarded" or "unguarded", then "listening 0|1", "child {pid}" when
// ORVANE_PROBE_CHILD is set (a process started the way a browser would be, left to
// outlive the probe), and "front" for each front request it answers.
#include <spawn.h>
#include <sys/types.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/instance_guard.h"
#include "ui/qt/instance_lock.h"

extern char** environ;

namespace {

pid_t start_child() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Not the probe's output pipe, or the test would wait for the child's end too.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
    char sleep_path[] = "/bin/sleep";
    char seconds[] = "60";
    char* args[] = {sleep_path, seconds, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, sleep_path, &actions, nullptr, args, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    orvane::InstanceLock lock;
    if (lock.state() == orvane::InstanceLock::State::elsewhere) {
        return orvane::tell_running_copy(argc, argv, lock, [] { std::printf("already_running\n"); });
    }
    std::printf(lock.state() == orvane::InstanceLock::State::held ? "guarded\n" : "unguarded\n");
    orvane::unguarded_message(lock);  // the reason, on standard error
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Orvane Studio Laser Control");
    window.show();
    orvane::FrontRequestServer server(lock, nullptr);
    server.on_front = [&window] {
        orvane::bring_to_front(&window);
        std::printf("front\n");
    };
    std::printf("listening %d\n", server.listening() ? 1 : 0);
    if (std::getenv("ORVANE_PROBE_CHILD")) std::printf("child %d\n", static_cast<int>(start_child()));
    return QApplication::exec();
}
