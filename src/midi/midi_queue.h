#pragma once
// The inbound MIDI queue: a fixed ring of 2048 messages between the MIDI layer's receive
// thread (the one writer) and the interface thread (the reader). Neither side blocks,
// locks or allocates. When the ring is full the writer drops the oldest message and puts
// the new one in the same call, and counts the drop; so under overload the ring holds
// the newest messages and every loss is counted once.
//
// Each slot carries a stamp of the position written into it (odd while it is being
// written), so the reader can tell a message the writer overwrote while it was copying
// it; the writer's drop and the reader's take race on the same read index, and exactly
// one of them wins each message.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane {

// The raw bytes of one received message. Channel messages have at most three bytes;
// longer ones (System Exclusive) keep their first seven, which is enough to tell
// their kind.
struct MidiMessage {
    static constexpr std::size_t MAX_BYTES = 7;
    std::array<std::uint8_t, MAX_BYTES> data{};
    std::uint8_t size = 0;

    static MidiMessage from(std::span<const std::uint8_t> bytes) {
        MidiMessage m;
        m.size = static_cast<std::uint8_t>(std::min(bytes.size(), MAX_BYTES));
        std::copy_n(bytes.begin(), m.size, m.data.begin());
        return m;
    }
    std::span<const std::uint8_t> bytes() const { return {data.data(), size}; }
};

class MidiQueue {
public:
    static constexpr std::uint64_t CAPACITY = 2048;

    // The writer's side. True when the ring was empty before this message: the reader
    // may be idle and wants waking.
    bool put(const MidiMessage& message) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);  // written only here
        std::uint64_t head = head_.load(std::memory_order_acquire);
        const bool was_empty = head == tail;
        if (tail - head >= CAPACITY) {
            // Full: take the oldest away unless the reader takes it first; either way
            // its slot is free afterwards.
            if (head_.compare_exchange_strong(head, head + 1, std::memory_order_acq_rel)) {
                dropped_.fetch_add(1, std::memory_order_relaxed);
            }
        }
        Slot& slot = slots_[tail % CAPACITY];
        slot.stamp.store(2 * tail + 1, std::memory_order_relaxed);
        // Release: a reader that sees the new word sees the odd stamp before it as well.
        slot.word.store(pack(message), std::memory_order_release);
        slot.stamp.store(2 * tail + 2, std::memory_order_release);
        tail_.store(tail + 1, std::memory_order_release);
        return was_empty;
    }

    // The reader's side: the oldest waiting message, false when there is none.
    bool take(MidiMessage& out) {
        while (true) {
            std::uint64_t head = head_.load(std::memory_order_acquire);
            const std::uint64_t tail = tail_.load(std::memory_order_acquire);
            if (head >= tail) return false;
            const Slot& slot = slots_[head % CAPACITY];
            const std::uint64_t before = slot.stamp.load(std::memory_order_acquire);
            if (before != 2 * head + 2) continue;  // overwritten: the oldest moved on
            const std::uint64_t word = slot.word.load(std::memory_order_acquire);
            if (slot.stamp.load(std::memory_order_relaxed) != before) continue;
            if (head_.compare_exchange_strong(head, head + 1, std::memory_order_acq_rel)) {
                out = unpack(word);
                return true;
            }
        }
    }

    // Reader's side: forget everything waiting (a reconnect).
    void clear() {
        MidiMessage ignored;
        while (take(ignored)) {
        }
    }

    std::size_t size() const {
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        return tail > head ? static_cast<std::size_t>(std::min(tail - head, CAPACITY)) : 0;
    }
    long long dropped() const { return static_cast<long long>(dropped_.load(std::memory_order_relaxed)); }

private:
    struct Slot {
        std::atomic<std::uint64_t> stamp{0};
        std::atomic<std::uint64_t> word{0};
    };

    // Seven bytes and the size in one word, so a copy is one atomic load.
    static std::uint64_t pack(const MidiMessage& m) {
        std::uint64_t word = m.size;
        for (std::size_t i = 0; i < m.size; ++i) word |= std::uint64_t{m.data[i]} << (8 * (i + 1));
        return word;
    }
    static MidiMessage unpack(std::uint64_t word) {
        MidiMessage m;
        m.size = static_cast<std::uint8_t>(std::min<std::uint64_t>(word & 0xFF, MidiMessage::MAX_BYTES));
        for (std::size_t i = 0; i < m.size; ++i) m.data[i] = static_cast<std::uint8_t>(word >> (8 * (i + 1)));
        return m;
    }

    alignas(64) std::atomic<std::uint64_t> head_{0};  // next to read; moved by reader and by a writer's drop
    alignas(64) std::atomic<std::uint64_t> tail_{0};  // next to write
    alignas(64) std::atomic<std::uint64_t> dropped_{0};
    std::array<Slot, CAPACITY> slots_{};
};

}  // namespace orvane
