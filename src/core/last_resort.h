#pragma once
// The zero frames a dying process still sends, so Art-Net nodes that hold the last look
// do not keep the lasers lit after a crash. Everything the handlers use is prepared while
// the program runs; sending takes only async-signal-safe calls.
#include <netinet/in.h>

#include <atomic>

namespace orvane::last_resort {

// The stream's last frame went through socket to this address and universe; the zero
// frames follow it there and continue its sequence counter. Cheap when nothing changed.
void aim(int socket, const sockaddr_in& to, int universe, std::atomic<int>& sequence);
// The socket is about to close: nothing may be sent through it any more.
void forget(int socket);

// Brackets every send of the stream: false once the zero frames are going, which in turn
// wait for a send in flight, so that no lit frame can follow them.
bool enter_send() noexcept;
void leave_send() noexcept;

// Sends the zero frames at once, where the last frame went; nothing when no frame has
// gone out yet. Async-signal-safe. Returns how many were sent.
int send_zero_frames() noexcept;

// SIGSEGV, SIGABRT, SIGBUS, SIGFPE and an uncaught exception send the zero frames once,
// then the crash goes on as it would have. For the program's entry point.
void install_crash_handlers();

}  // namespace orvane::last_resort
