#pragma once
// The MIDI layer as the engine sees it: list ports by name, open one input whose
// messages arrive on the layer's own thread, open one output and send raw bytes on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvane {

// An open input port. Destroying it closes it; no callback runs once the destructor returns.
class MidiInputPort {
public:
    virtual ~MidiInputPort() = default;
};

// An open output port. Destroying it closes it.
class MidiOutputPort {
public:
    virtual ~MidiOutputPort() = default;
    // False when the layer refused the message (including failures it reports only
    // through its error callback); error then holds the layer's text.
    virtual bool send(std::span<const std::uint8_t> bytes, std::string& error) = 0;
};

class MidiBackend {
public:
    // Called on the layer's receive thread with the raw bytes of one message; the span
    // is valid only during the call.
    using MessageCallback = std::function<void(std::span<const std::uint8_t> bytes)>;

    virtual ~MidiBackend() = default;

    // False when the MIDI layer could not be loaded or started.
    virtual bool available() = 0;
    // Port names in the layer's order; throws when the list cannot be obtained.
    virtual std::vector<std::string> input_names() = 0;
    virtual std::vector<std::string> output_names() = 0;
    // Opens the port of that name (its index looked up again right before opening).
    // Nothing on failure, with error set to the layer's text.
    virtual std::unique_ptr<MidiInputPort> open_input(const std::string& name, MessageCallback on_message,
                                                      std::string& error) = 0;
    virtual std::unique_ptr<MidiOutputPort> open_output(const std::string& name, std::string& error) = 0;
    // Whether a port of this program's is linked from that input or to that output. On
    // JACK a client that leaves takes its links along, and one back under the same name
    // comes back unlinked; elsewhere an open port follows its device, and this is true.
    virtual bool input_linked(const std::string& /*name*/) { return true; }
    virtual bool output_linked(const std::string& /*name*/) { return true; }
};

// The real MIDI layer (RtMidi: its default API, falling back to JACK when that cannot start).
std::unique_ptr<MidiBackend> make_rtmidi_backend();

}  // namespace orvane
