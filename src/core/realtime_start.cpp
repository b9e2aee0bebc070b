#include "core/realtime_start.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

namespace orvane::realtime {
namespace {

// Lives for the whole process (never destroyed, so no exit-time join can wait on it).
class Launcher {
public:
    Launcher() : thread_([this] { loop(); }) { thread_.detach(); }

    void run(const std::function<void()>& work) {
        std::packaged_task<void()> task(work);
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
        }
        wake_.notify_one();
        done.get();
    }
    // Ends the thread after the work queued so far; the object is left behind, unused.
    void retire() {
        run([this] { retired_ = true; });
    }

private:
    void loop() {
        ::pthread_setname_np(::pthread_self(), "rt launcher");
        while (true) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
            if (retired_) return;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> queue_;
    bool retired_ = false;  // the launcher's own thread alone
    std::thread thread_;
};

std::mutex launcher_mutex;
Launcher* launcher = nullptr;

Launcher* current_launcher() {
    std::lock_guard lock(launcher_mutex);
    return launcher;
}

bool has_capabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[0].permitted | data[1].permitted | data[0].effective | data[1].effective) != 0;
}

}  // namespace

std::string drop_capabilities() {
    std::string kept;
    // The bounding set first: lowering it needs CAP_SETPCAP, which goes with the rest.
    int bounding_kept = 0;
    for (int cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap) {
        if (::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) == 1 && ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) {
            ++bounding_kept;
        }
    }
    if (bounding_kept > 0) kept = "bounding set kept (no CAP_SETPCAP to lower it)";
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2]{};
    if (::syscall(SYS_capset, &header, none) != 0) kept += (kept.empty() ? "" : "; ") + std::string("capset failed");
    return kept;
}

StartUp start_up() {
    StartUp start;
    const bool from_file = ::getuid() != 0 && ::geteuid() != 0 && has_capabilities();
    auto* candidate = new Launcher;
    const System system = real_system(nullptr);
    candidate->run([&] {
        start.launcher = make_realtime(system, system.this_thread());
        // Capabilities belong to each thread: the launcher gives up its own copy here.
        if (from_file) start.drop_note = drop_capabilities();
    });
    if (start.launcher.source == Source::direct) {
        std::lock_guard lock(launcher_mutex);
        launcher = candidate;
    } else {
        // Without priority it has nothing to hand on: each timed thread asks for itself,
        // RealtimeKit included, once the interface provides it.
        candidate->retire();
        const std::string::size_type rtkit = start.launcher.why.find("; RealtimeKit");
        if (rtkit != std::string::npos) start.launcher.why.resize(rtkit);
    }
    if (from_file) {
        const std::string main_note = drop_capabilities();
        if (start.drop_note.empty()) start.drop_note = main_note;
        start.dropped = true;
        // A process that had file capabilities is not dumpable; with them gone it may be
        // again, so the user's own tools (a debugger, a core dump) work as for any program.
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    }
    return start;
}

std::string start_up_text(const StartUp& start) {
    std::string text =
        start.launcher.source == Source::direct
            ? "real-time priority at start: " + start.launcher.why
            : "no real-time priority at start (" + start.launcher.why + "); the timed threads ask for it themselves";
    if (start.dropped) {
        text += "; capabilities dropped";
        if (!start.drop_note.empty()) text += ", " + start.drop_note;
    }
    return text;
}

std::thread spawn(std::function<void()> body) {
    Launcher* rt = current_launcher();
    if (!rt) return std::thread(std::move(body));
    std::thread thread;
    rt->run([&] { thread = std::thread(std::move(body)); });
    return thread;
}

void on_launcher(const std::function<void()>& work) {
    Launcher* rt = current_launcher();
    if (!rt) {
        work();
        return;
    }
    rt->run(work);
}

}  // namespace orvane::realtime
