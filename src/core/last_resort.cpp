#include "core/last_resort.h"

#include <signal.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "core/artnet_packet.h"

namespace orvane::last_resort {
namespace {

constexpr int ZERO_FRAMES = 5;
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

static_assert(std::atomic<int>::is_always_lock_free, "the handlers read atomics");
static_assert(std::atomic<std::atomic<int>*>::is_always_lock_free, "the handlers read atomics");

// Two copies, so a handler always reads a whole one: a writer fills the one not in use
// and then switches, under a flag that keeps writers apart.
struct Aim {
    int socket = -1;
    sockaddr_in to{};
    int universe = 0;
    std::atomic<int>* sequence = nullptr;
    ArtDmxFrame packet{};  // the zero frame, all but its sequence byte
};
Aim aims[2];
std::atomic<int> in_use{-1};
std::atomic_flag writing = ATOMIC_FLAG_INIT;
std::atomic_flag sent = ATOMIC_FLAG_INIT;
std::atomic<bool> ending{false};
std::atomic<int> sends_in_flight{0};
// A send in flight finishes within microseconds; one that never does (the crash came
// in the middle of it) is not waited for longer than this.
constexpr long IN_FLIGHT_WAIT_NS = 20'000'000;

struct sigaction previous[std::size(FATAL_SIGNALS)];
std::terminate_handler previous_terminate = nullptr;
alignas(16) unsigned char alternate_stack[64 * 1024];

int next_sequence(int sequence) {
    const int next = (sequence + 1) % 256;
    return next == 0 ? 1 : next;
}

bool same(const Aim& a, int socket, const sockaddr_in& to, int universe, const std::atomic<int>* sequence) {
    return a.socket == socket && a.universe == universe && a.sequence == sequence && a.to.sin_port == to.sin_port &&
           a.to.sin_addr.s_addr == to.sin_addr.s_addr;
}

void on_fatal_signal(int signal_number) {
    if (!sent.test_and_set()) send_zero_frames();
    // The crash goes on: the handler that was there before (the default one, which ends
    // the process) takes the signal, raised again or met again when the fault repeats.
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        if (FATAL_SIGNALS[i] == signal_number) sigaction(signal_number, &previous[i], nullptr);
    }
    raise(signal_number);
}

[[noreturn]] void on_terminate() {
    if (!sent.test_and_set()) send_zero_frames();
    if (previous_terminate) previous_terminate();
    std::abort();
}

}  // namespace

void aim(int socket, const sockaddr_in& to, int universe, std::atomic<int>& sequence) {
    while (writing.test_and_set(std::memory_order_acquire)) {
    }
    const int current = in_use.load(std::memory_order_relaxed);
    if (current >= 0 && same(aims[current], socket, to, universe, &sequence)) {
        writing.clear(std::memory_order_release);
        return;
    }
    const int spare = current == 0 ? 1 : 0;
    Aim& a = aims[spare];
    a.socket = socket;
    a.to = to;
    a.universe = universe;
    a.sequence = &sequence;
    const std::array<std::uint8_t, DMX_SLOTS> zeros{};
    encode_artdmx_frame(a.packet, universe, zeros, 1, 0);
    in_use.store(spare, std::memory_order_release);
    writing.clear(std::memory_order_release);
}

void forget(int socket) {
    while (writing.test_and_set(std::memory_order_acquire)) {
    }
    const int current = in_use.load(std::memory_order_relaxed);
    if (current >= 0 && aims[current].socket == socket) in_use.store(-1, std::memory_order_release);
    writing.clear(std::memory_order_release);
}

bool enter_send() noexcept {
    sends_in_flight.fetch_add(1);
    if (!ending.load()) return true;
    sends_in_flight.fetch_sub(1);
    return false;
}

void leave_send() noexcept {
    sends_in_flight.fetch_sub(1);
}

int send_zero_frames() noexcept {
    ending.store(true);
    for (long waited = 0; sends_in_flight.load() > 0 && waited < IN_FLIGHT_WAIT_NS; waited += 100'000) {
        const timespec pause{0, 100'000};
        nanosleep(&pause, nullptr);
    }
    const int current = in_use.load(std::memory_order_acquire);
    if (current < 0) return 0;
    const Aim& a = aims[current];
    ArtDmxFrame packet = a.packet;
    int sequence = a.sequence->load();
    int count = 0;
    for (int i = 0; i < ZERO_FRAMES; ++i) {
        packet[12] = static_cast<std::uint8_t>(sequence);
        const ssize_t n =
            ::sendto(a.socket, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&a.to), sizeof a.to);
        if (n != static_cast<ssize_t>(packet.size())) break;
        sequence = next_sequence(sequence);
        ++count;
    }
    a.sequence->store(sequence);
    return count;
}

void install_crash_handlers() {
    // A stack overflow leaves no stack for the handler: it runs on one of its own.
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        struct sigaction action {};
        action.sa_handler = on_fatal_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK;
        sigaction(FATAL_SIGNALS[i], &action, &previous[i]);
    }
    previous_terminate = std::set_terminate(on_terminate);
}

}  // namespace orvane::last_resort
