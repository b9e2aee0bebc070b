// The inbound queue on its own: overflow keeps the newest and counts every loss, and a
// real producer thread against the interface thread's reader (run this under
// ThreadSanitizer: -DORVANE_SANITIZE=thread).
#include "midi/midi_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvane {
namespace {

// The masks keep both data bytes within 7 bits, so that neither can look like a status byte.
MidiMessage cc(int controller, int value) {
    const std::uint8_t bytes[] = {0xB0, static_cast<std::uint8_t>(controller & 0x7F),
                                  static_cast<std::uint8_t>(value & 0x7F)};
    return MidiMessage::from(bytes);
}

// A message that carries its sequence number in its three data bytes.
MidiMessage numbered(std::uint32_t n) {
    // Three groups of 7 bits hold numbers up to 2,097,151. 200,000, the highest used here, becomes
    // 64, 26 and 12: 64 + 26 * 128 + 12 * 16,384.
    const std::uint8_t bytes[] = {0xB0, static_cast<std::uint8_t>(n & 0x7F), static_cast<std::uint8_t>((n >> 7) & 0x7F),
                                  static_cast<std::uint8_t>((n >> 14) & 0x7F)};
    return MidiMessage::from(bytes);
}
// Reverses `numbered`; byte 0 is the status and carries no part of the number.
std::uint32_t number_of(const MidiMessage& m) {
    return m.data[1] | (m.data[2] << 7) | (m.data[3] << 14);
}

TEST(MidiQueue, ABurstPastCapacityKeepsTheNewestAndCountsEveryLoss) {
    MidiQueue queue;
    EXPECT_TRUE(queue.put(numbered(0))) << "the first message finds the queue empty";
    EXPECT_FALSE(queue.put(numbered(1)));
    for (std::uint32_t n = 2; n < 3000; ++n) queue.put(numbered(n));
    EXPECT_EQ(queue.size(), 2048u);
    // 3,000 messages less 2,048 places is 952 lost. As the oldest go first, the survivors are 952
    // to 2999, which the loop below takes in order.
    EXPECT_EQ(queue.dropped(), 952);
    MidiMessage m;
    for (std::uint32_t n = 952; n < 3000; ++n) {
        ASSERT_TRUE(queue.take(m));
        ASSERT_EQ(number_of(m), n);
    }
    EXPECT_FALSE(queue.take(m));
    EXPECT_TRUE(queue.put(numbered(7))) << "drained, the queue wakes its reader again";
}

TEST(MidiQueue, KeepsBytesAndSizeAndCutsLongMessages) {
    MidiQueue queue;
    const std::uint8_t sysex[] = {0xF0, 0x47, 0x7F, 0x29, 0x60, 0x00, 0x04, 0x42, 0xF7};
    const std::uint8_t clock[] = {0xF8};
    queue.put(MidiMessage::from(sysex));
    queue.put(MidiMessage::from(clock));
    MidiMessage m;
    ASSERT_TRUE(queue.take(m));
    // Nine bytes go in; the front of the message is kept and the size tells how much was stored,
    // not how much arrived.
    EXPECT_EQ(m.size, MidiMessage::MAX_BYTES);
    EXPECT_EQ(std::vector<std::uint8_t>(m.bytes().begin(), m.bytes().end()),
              std::vector<std::uint8_t>(sysex, sysex + MidiMessage::MAX_BYTES));
    ASSERT_TRUE(queue.take(m));
    EXPECT_EQ(m.size, 1u);
    EXPECT_EQ(m.data[0], 0xF8);
    queue.put(cc(7, 1));
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.take(m));
}

TEST(MidiQueue, AProducerThreadAgainstTheReaderLosesOnlyWhatItCounts) {
    MidiQueue queue;
    constexpr std::uint32_t SENT = 200'000;
    std::thread producer([&] {
        // Counts from 1 because the reader starts with `last` at 0 and requires each number to be
        // greater.
        for (std::uint32_t n = 1; n <= SENT; ++n) queue.put(numbered(n));
    });
    std::uint32_t received = 0, last = 0;
    MidiMessage m;
    bool in_order = true;
    while (true) {
        if (queue.take(m)) {
            const std::uint32_t n = number_of(m);
            // Gaps are allowed, since overflow drops messages; a repeat or a step back is not.
            in_order = in_order && n > last;
            last = n;
            ++received;
            // Safe to wait for: the newest message is never the one dropped, so SENT must arrive
            // and the loop ends.
            if (n == SENT) break;
        }
    }
    // The producer has to be finished before the final count, or `dropped()` could still change.
    producer.join();
    while (queue.take(m)) ++received;
    EXPECT_TRUE(in_order) << "messages came out of order or twice";
    EXPECT_EQ(last, SENT) << "the last value wins";
    EXPECT_EQ(received + static_cast<std::uint32_t>(queue.dropped()), SENT);
}

}  // namespace
}  // namespace orvane
