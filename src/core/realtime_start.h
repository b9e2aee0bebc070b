#pragma once
// The real-time priority a file capability (CAP_SYS_NICE on the installed binary) grants,
// used once at start and then given up. A launcher thread takes SCHED_FIFO while the
// process still has the right; the frame stream and the MIDI input are later started
// from it and inherit the priority, and every capability is dropped from the process
// before it reads a file or opens the display.
#include <functional>
#include <string>
#include <thread>

#include "core/realtime.h"

namespace orvane::realtime {

struct StartUp {
    Grant launcher;         // what the launcher thread got
    bool dropped = false;   // capabilities the file gave were dropped
    std::string drop_note;  // what could not be dropped, if anything
};

// First thing in main. Run as root, the process keeps its rights; run with capabilities
// from the file, it drops them all, whatever the launcher got.
StartUp start_up();
// The line the start-up log prints about it.
std::string start_up_text(const StartUp& start);

// A thread that starts with the priority granted at start, where there is one; an
// ordinary std::thread otherwise.
std::thread spawn(std::function<void()> body);
// Runs work on the launcher, so threads a library starts inside it inherit the priority;
// here and now when there is no launcher.
void on_launcher(const std::function<void()>& work);

// Every capability of the calling thread: bounding set (as far as CAP_SETPCAP allows),
// ambient, inheritable, permitted and effective. Returns what could not go, or "".
std::string drop_capabilities();

}  // namespace orvane::realtime
