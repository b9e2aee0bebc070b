#pragma once
// A simulated MIDI controller for the integration tests and benchmarks: a JACK client of
// the test's own whose "out" port plays the messages the test hands it, time-stamping
// each at the moment it is written into the port's buffer, and whose "in" port records
// every message it receives with the moment it arrived. The program opens "out" as its
// MIDI input and "in" as its MIDI output, as it would a hardware controller's ports.
#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::testing {

class JackController {
public:
    using Clock = std::chrono::steady_clock;
    struct Event {
        std::vector<std::uint8_t> bytes;
        Clock::time_point at;
    };

    // Opens the client on the server JACK_DEFAULT_SERVER names; ready() says whether it did.
    explicit JackController(std::string name = default_name());
    ~JackController();
    JackController(const JackController&) = delete;
    JackController& operator=(const JackController&) = delete;

    static std::string default_name();

    bool ready() const { return client_ != nullptr; }
    const std::string& name() const { return name_; }
    std::string out_port() const { return name_ + ":out"; }
    std::string in_port() const { return name_ + ":in"; }
    int out_connections() const;
    int in_connections() const;
    // Frames per JACK period and the sample rate: what bounds how soon a write goes out.
    double period_ms() const;

    // Hands one message (up to 32 bytes) to the next process cycle; false when the hand-over
    // buffer is full. Messages go out in the order given, as many per cycle as the port's
    // buffer takes.
    bool send(const std::vector<std::uint8_t>& bytes);
    // Every message written to "out" since the last call, with the time of its write.
    std::vector<Event> take_written();
    // Every message "in" has received since the last call, with the time it arrived.
    std::vector<Event> take_received();

    // Closes the client (its ports vanish, with their connections) and opens it again under
    // the same name: a controller unplugged and plugged back in.
    bool restart();

private:
    struct Record {
        std::uint8_t size = 0;
        std::uint8_t bytes[32] = {};
        std::int64_t at_ns = 0;
    };

    static int process(jack_nframes_t frames, void* self);
    bool open();
    void close();
    static std::vector<Event> drain(jack_ringbuffer_t* ring);

    std::string name_;
    jack_client_t* client_ = nullptr;
    jack_port_t* out_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_ringbuffer_t* to_write_ = nullptr;  // test thread -> process thread
    jack_ringbuffer_t* written_ = nullptr;   // process thread -> test thread
    jack_ringbuffer_t* received_ = nullptr;  // process thread -> test thread
    Record pending_{};                       // the process thread's own: a record that did not fit
    bool has_pending_ = false;
    std::mutex send_mutex_;
};

}  // namespace orvane::testing
