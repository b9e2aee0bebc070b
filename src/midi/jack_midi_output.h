#pragma once
// The program's MIDI output port on JACK, of its own rather than RtMidi's: RtMidi's JACK
// output waits, spinning, for room in its buffer, and the buffer drains only while JACK
// runs the port's cycle. A server that stops running it (a client it timed out on a busy
// machine, a stalled server) would hang the interface thread on the next send. Here a
// send that finds no room fails at once and says why.
#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <memory>
#include <string>

#include "midi/midi_backend.h"

namespace orvane {

class JackMidiOutput : public MidiOutputPort {
public:
    // A client of that name with one output port "out"; nothing on failure (error says).
    static std::unique_ptr<JackMidiOutput> open(const std::string& client_name, std::string& error);
    ~JackMidiOutput() override;
    JackMidiOutput(const JackMidiOutput&) = delete;
    JackMidiOutput& operator=(const JackMidiOutput&) = delete;

    // The port's full name, as JACK connects it.
    std::string port_name() const;
    bool send(std::span<const std::uint8_t> bytes, std::string& error) override;

private:
    JackMidiOutput() = default;
    static int process(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    jack_ringbuffer_t* ring_ = nullptr;  // interface thread -> JACK's process thread
};

}  // namespace orvane
