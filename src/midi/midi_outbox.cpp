/*
 * Paces outgoing MIDI messages: up to PER_SLICE go straight to the port within a slice of
 * SLICE_MS, and the rest wait in a queue that a scheduled drain empties slice by slice. While a
 * message waits, a newer one for the same control overwrites its bytes, so a burst ends on the
 * latest value. The port belongs to someone else and is seen through a reference, so each send and
 * drain first checks whether it was swapped.
 */
#include "midi/midi_outbox.h"

#include <algorithm>

namespace orvane {

MidiOutbox::MidiOutbox(Scheduler& scheduler, const std::unique_ptr<MidiOutputPort>& port,
                       Observable<std::string>& status)
    : scheduler_(scheduler), port_(port), status_(status) {}

MidiOutbox::~MidiOutbox() {
    if (drain_id_) scheduler_.cancel(drain_id_);
}

// One index per kind, channel and number, from 0 to 4095. A control change on channel nibble 2,
// controller 7 gives (1 * 16 + 2) * 128 + 7 = 2311.
int MidiOutbox::slot_of(const std::array<std::uint8_t, 3>& bytes) {
    const int kind = (bytes[0] & 0xF0) == 0xB0 ? 1 : 0;
    return (kind * 16 + (bytes[0] & 0x0F)) * 128 + bytes[1];
}

void MidiOutbox::send_note(int channel, int note, int velocity) {
    submit({static_cast<std::uint8_t>(0x90 | (channel & 0x0F)), static_cast<std::uint8_t>(note & 0x7F),
            static_cast<std::uint8_t>(velocity & 0x7F)});
}

void MidiOutbox::send_cc(int channel, int controller, int value) {
    submit({static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), static_cast<std::uint8_t>(controller & 0x7F),
            static_cast<std::uint8_t>(value & 0x7F)});
}

// Skips the queue, so it can overtake waiting messages, but it still uses up part of the slice and
// may go beyond PER_SLICE.
bool MidiOutbox::send_now(std::span<const std::uint8_t> bytes, std::string& error) {
    port_unchanged();
    if (!port_) {
        error = "no MIDI output port";
        return false;
    }
    open_slice_if_due();
    ++sent_in_slice_;
    if (!port_->send(bytes, error)) {
        ++failed;
        return false;
    }
    ++written;
    return true;
}

void MidiOutbox::clear() {
    queue_.clear();
    // Must be emptied with the queue: a leftover number would make submit() index a message that
    // is gone.
    queued_seq_.fill(0);
    if (drain_id_) scheduler_.cancel(drain_id_);
    drain_id_ = 0;
}

// Messages queued for a port that has since been closed or replaced are not sent to
// the new one: whoever opened it sends a full refresh.
bool MidiOutbox::port_unchanged() {
    if (port_.get() == last_port_) return true;
    clear();
    last_port_ = port_.get();
    return false;
}

void MidiOutbox::open_slice_if_due() {
    const double now = scheduler_.monotonic_ms();
    if (now - slice_start_ms_ >= SLICE_MS) {
        slice_start_ms_ = now;
        sent_in_slice_ = 0;
    }
}

void MidiOutbox::submit(std::array<std::uint8_t, 3> bytes) {
    port_unchanged();
    if (!port_) return;
    open_slice_if_due();
    // A waiting queue blocks the direct path even when the slice has room, or a new value could be
    // overtaken by an older one.
    if (queue_.empty() && sent_in_slice_ < PER_SLICE) {
        ++sent_in_slice_;
        write(bytes);
        return;
    }
    const int slot = slot_of(bytes);
    if (const std::uint64_t seq = queued_seq_[static_cast<std::size_t>(slot)]) {
        // Numbers in the queue are consecutive and leave only from the front, so the difference is
        // the index: front 40 and seq 43 give 3.
        queue_[static_cast<std::size_t>(seq - queue_.front().seq)].bytes = bytes;
        ++coalesced;
        return;
    }
    const std::uint64_t seq = next_seq_++;
    queue_.push_back({bytes, seq});
    queued_seq_[static_cast<std::size_t>(slot)] = seq;
    schedule_drain();
}

bool MidiOutbox::write(const std::array<std::uint8_t, 3>& bytes) {
    std::string error;
    if (port_->send(bytes, error)) {
        ++written;
        return true;
    }
    ++failed;
    status_.set(((bytes[0] & 0xF0) == 0xB0 ? "APC CC send error: " : "APC LED send error: ") + error);
    return false;
}

void MidiOutbox::schedule_drain() {
    if (drain_id_) return;
    const double wait = std::max(0.0, slice_start_ms_ + SLICE_MS - scheduler_.monotonic_ms());
    drain_id_ = scheduler_.after(wait, [this] {
        // Cleared first, so that drain() can schedule the next round.
        drain_id_ = 0;
        drain();
    });
}

void MidiOutbox::drain() {
    // After a port change the queue has just been emptied, so nothing is left to send.
    if (!port_unchanged() || !port_) return;
    // Due exactly at the end of the slice that filled up: a new one starts now.
    slice_start_ms_ = scheduler_.monotonic_ms();
    sent_in_slice_ = 0;
    while (!queue_.empty() && sent_in_slice_ < PER_SLICE) {
        const Message message = queue_.front();
        queue_.pop_front();
        const int slot = slot_of(message.bytes);
        if (queued_seq_[static_cast<std::size_t>(slot)] == message.seq) queued_seq_[static_cast<std::size_t>(slot)] = 0;
        ++sent_in_slice_;
        // A failed message is counted and reported in the status, not queued again.
        write(message.bytes);
    }
    if (!queue_.empty()) schedule_drain();
}

}  // namespace orvane
