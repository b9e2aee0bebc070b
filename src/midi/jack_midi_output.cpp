/*
 * Messages pass from the sending thread to JACK's process thread through one ring buffer, with
 * send as its single writer and process as its single reader. Each message lies there as a
 * two-byte length followed by its bytes, which is how the reader finds where it ends. send uses
 * the ring unchecked, so only an object returned by open may be used.
 */
#include "midi/jack_midi_output.h"

#include <jack/midiport.h>

#include <cstdint>
#include <vector>

namespace orvane {
namespace {

// Room for a few full controller refreshes (a message takes its size and its bytes).
constexpr std::size_t RING_BYTES = 1 << 16;
using Size = std::uint16_t;

}  // namespace

std::unique_ptr<JackMidiOutput> JackMidiOutput::open(const std::string& client_name, std::string& error) {
    // Each early return below destroys this half-built object, and the destructor skips whatever
    // was not made.
    std::unique_ptr<JackMidiOutput> output(new JackMidiOutput);
    output->ring_ = jack_ringbuffer_create(RING_BYTES);
    output->client_ = jack_client_open(client_name.c_str(), JackNoStartServer, nullptr);
    if (!output->ring_ || !output->client_) {
        error = "JACK server not reachable";
        return nullptr;
    }
    output->port_ = jack_port_register(output->client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    // The callback is set before activation because cycles can start as soon as jack_activate
    // runs; ring_ and port_ are already in place by then.
    if (!output->port_ || jack_set_process_callback(output->client_, &JackMidiOutput::process, output.get()) != 0 ||
        jack_activate(output->client_) != 0) {
        error = "JACK could not open the MIDI output port";
        return nullptr;
    }
    return output;
}

JackMidiOutput::~JackMidiOutput() {
    // Closing stops the process thread before the buffer it reads goes.
    if (client_) jack_client_close(client_);
    if (ring_) jack_ringbuffer_free(ring_);
}

std::string JackMidiOutput::port_name() const {
    return port_ ? jack_port_name(port_) : "";
}

bool JackMidiOutput::send(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) return true;
    // Half the ring is 32768 bytes, so an accepted length also fits the 16-bit Size.
    if (bytes.size() > RING_BYTES / 2) {
        error = "MIDI message too long for the JACK output";
        return false;
    }
    const auto size = static_cast<Size>(bytes.size());
    // Header and body are checked together, so a message is queued whole or not at all; a
    // three-byte note needs 5 bytes.
    if (jack_ringbuffer_write_space(ring_) < sizeof size + bytes.size()) {
        error = "MIDI output stalled: JACK is not taking messages";
        return false;
    }
    jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(&size), sizeof size);
    jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

// JACK's process thread: as many whole messages as the cycle's buffer takes, in order;
// the rest wait for the next cycle.
int JackMidiOutput::process(jack_nframes_t frames, void* self_ptr) {
    auto* self = static_cast<JackMidiOutput*>(self_ptr);
    void* buffer = jack_port_get_buffer(self->port_, frames);
    jack_midi_clear_buffer(buffer);
    Size size = 0;
    // send writes length and body separately, so the length can be visible first. Peeking leaves
    // it in the ring until the body is there too.
    while (jack_ringbuffer_peek(self->ring_, reinterpret_cast<char*>(&size), sizeof size) == sizeof size &&
           jack_ringbuffer_read_space(self->ring_) >= sizeof size + size) {
        jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, size);
        if (!event) break;
        jack_ringbuffer_read_advance(self->ring_, sizeof size);
        jack_ringbuffer_read(self->ring_, reinterpret_cast<char*>(event), size);
    }
    return 0;
}

}  // namespace orvane
