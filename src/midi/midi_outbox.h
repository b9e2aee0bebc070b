#pragma once
// Paces what goes out on the controller port: a burst of LED and knob messages larger than
// the MIDI layer can carry in one period is spread over time instead of being dropped
// without a word, and a control still waiting to go out carries only its newest value.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

#include "core/observable.h"
#include "core/scheduler.h"
#include "midi/midi_backend.h"

namespace orvane {

class MidiOutbox {
public:
    // At most this many short messages are written per slice of this length. JACK carries
    // a few thousand short events per period and drops the rest silently; 16,000 a second
    // keeps well under that for periods up to about 150 ms, and a full refresh of 500
    // mappings still takes only about 60 ms.
    static constexpr int PER_SLICE = 64;
    static constexpr double SLICE_MS = 4.0;

    MidiOutbox(Scheduler& scheduler, const std::unique_ptr<MidiOutputPort>& port, Observable<std::string>& status);
    MidiOutbox(const MidiOutbox&) = delete;
    MidiOutbox& operator=(const MidiOutbox&) = delete;
    ~MidiOutbox();

    // A note on (LED colour) or a control change (knob position); each byte masked to its
    // width. Written at once while the slice has room and nothing waits, else queued; a
    // queued message for the same note or controller is updated in place.
    void send_note(int channel, int note, int velocity);
    void send_cc(int channel, int controller, int value);
    // Written at once, ahead of anything queued, so the caller learns whether the port
    // took it (the alternate-mode message and its fallback).
    bool send_now(std::span<const std::uint8_t> bytes, std::string& error);
    // Forget everything queued (the port is gone or replaced).
    void clear();

    std::size_t queued() const { return queue_.size(); }
    // Counters for diagnostics and benchmarks, never reset.
    long long written = 0;
    long long coalesced = 0;
    long long failed = 0;

private:
    struct Message {
        std::array<std::uint8_t, 3> bytes;
        std::uint64_t seq;
    };
    static int slot_of(const std::array<std::uint8_t, 3>& bytes);
    void submit(std::array<std::uint8_t, 3> bytes);
    bool write(const std::array<std::uint8_t, 3>& bytes);
    bool port_unchanged();
    void open_slice_if_due();
    void schedule_drain();
    void drain();

    Scheduler& scheduler_;
    const std::unique_ptr<MidiOutputPort>& port_;
    Observable<std::string>& status_;
    const MidiOutputPort* last_port_ = nullptr;
    std::deque<Message> queue_;
    // Per note-on and control-change slot (16 channels x 128 numbers each): the sequence
    // number of its message still queued, 0 for none.
    std::array<std::uint64_t, 2 * 16 * 128> queued_seq_{};
    std::uint64_t next_seq_ = 1;
    double slice_start_ms_ = -1e300;
    int sent_in_slice_ = 0;
    TimerId drain_id_ = 0;
};

}  // namespace orvane
