/*
 * Runs a JACK client that plays queued MIDI messages and logs what it sends and receives. Messages
 * travel as fixed-size Records through three lock-free rings: send() fills to_write_, process() on
 * JACK's thread moves them to the port and logs traffic in written_ and received_, and drain()
 * empties those logs on the test's side. The rings must exist before the client is activated and
 * outlast it, which fixes the order in open() and close().
 */
#include "jack_controller.h"

#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace orvane::testing {
namespace {

// Sized for 16384 records per ring. If a log fills because the test does not drain it, further
// records are dropped from the log while messages still go out.
constexpr std::size_t RING_RECORDS = 1 << 14;

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(JackController::Clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string JackController::default_name() {
    return "orvane-controller-" + std::to_string(::getpid());
}

JackController::JackController(std::string name) : name_(std::move(name)) {
    open();
}

JackController::~JackController() {
    close();
}

bool JackController::open() {
    to_write_ = jack_ringbuffer_create(RING_RECORDS * sizeof(Record));
    written_ = jack_ringbuffer_create(RING_RECORDS * sizeof(Record));
    received_ = jack_ringbuffer_create(RING_RECORDS * sizeof(Record));
    jack_status_t status{};
    // JackUseExactName makes the open fail rather than pick another name, since out_port() and
    // in_port() are built from name_.
    client_ =
        jack_client_open(name_.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (!client_) return false;
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &JackController::process, this);
    // Activation comes last: from then on process() may run, and it uses the ports and rings
    // without testing them for null.
    if (!out_ || !in_ || jack_activate(client_) != 0) {
        close();
        return false;
    }
    return true;
}

void JackController::close() {
    // The client goes first, which ends the calls to process(); freeing the rings before that
    // would leave its thread using freed memory.
    if (client_) jack_client_close(client_);
    client_ = nullptr;
    out_ = in_ = nullptr;
    has_pending_ = false;
    for (jack_ringbuffer_t** ring : {&to_write_, &written_, &received_}) {
        if (*ring) jack_ringbuffer_free(*ring);
        *ring = nullptr;
    }
}

// Messages not yet sent and log entries not yet taken are lost with the old rings.
bool JackController::restart() {
    close();
    return open();
}

int JackController::out_connections() const {
    return out_ ? jack_port_connected(out_) : 0;
}
int JackController::in_connections() const {
    return in_ ? jack_port_connected(in_) : 0;
}

double JackController::period_ms() const {
    if (!client_) return 0;
    // For example, 256 frames at 48000 Hz give 5.33 ms.
    return 1000.0 * jack_get_buffer_size(client_) / jack_get_sample_rate(client_);
}

bool JackController::send(const std::vector<std::uint8_t>& bytes) {
    if (!to_write_ || bytes.empty() || bytes.size() > sizeof(Record::bytes)) return false;
    Record record;
    record.size = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(record.bytes, bytes.data(), bytes.size());
    // A ring allows one writer at a time, so the lock admits several sending threads. Space is
    // checked first because a short write would leave part of a record in the ring.
    std::lock_guard lock(send_mutex_);
    if (jack_ringbuffer_write_space(to_write_) < sizeof record) return false;
    jack_ringbuffer_write(to_write_, reinterpret_cast<const char*>(&record), sizeof record);
    return true;
}

// Runs on JACK's real-time thread, so it neither locks nor allocates.
int JackController::process(jack_nframes_t frames, void* self_ptr) {
    auto* self = static_cast<JackController*>(self_ptr);
    void* out = jack_port_get_buffer(self->out_, frames);
    jack_midi_clear_buffer(out);
    while (true) {
        // A record that found the port full in an earlier cycle is tried before the ring is read,
        // which keeps the order.
        if (!self->has_pending_) {
            if (jack_ringbuffer_read_space(self->to_write_) < sizeof(Record)) break;
            jack_ringbuffer_read(self->to_write_, reinterpret_cast<char*>(&self->pending_), sizeof(Record));
            self->has_pending_ = true;
        }
        // All at the cycle's first frame: they reach the reader in this same cycle.
        if (jack_midi_event_write(out, 0, self->pending_.bytes, self->pending_.size) != 0) break;  // full: next cycle
        self->pending_.at_ns = now_ns();
        if (jack_ringbuffer_write_space(self->written_) >= sizeof(Record)) {
            jack_ringbuffer_write(self->written_, reinterpret_cast<const char*>(&self->pending_), sizeof(Record));
        }
        self->has_pending_ = false;
    }

    void* in = jack_port_get_buffer(self->in_, frames);
    const jack_nframes_t count = jack_midi_get_event_count(in);
    const std::int64_t arrived = now_ns();
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, i) != 0) continue;
        Record record;
        // Longer messages are cut: of 40 bytes the first 32 are kept.
        record.size = static_cast<std::uint8_t>(std::min(event.size, sizeof record.bytes));
        std::memcpy(record.bytes, event.buffer, record.size);
        record.at_ns = arrived;
        if (jack_ringbuffer_write_space(self->received_) >= sizeof record) {
            jack_ringbuffer_write(self->received_, reinterpret_cast<const char*>(&record), sizeof record);
        }
    }
    return 0;
}

std::vector<JackController::Event> JackController::drain(jack_ringbuffer_t* ring) {
    std::vector<Event> events;
    if (!ring) return events;
    Record record;
    while (jack_ringbuffer_read_space(ring) >= sizeof record) {
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(&record), sizeof record);
        events.push_back({std::vector<std::uint8_t>(record.bytes, record.bytes + record.size),
                          Clock::time_point(std::chrono::nanoseconds(record.at_ns))});
    }
    return events;
}

std::vector<JackController::Event> JackController::take_written() {
    return drain(written_);
}
std::vector<JackController::Event> JackController::take_received() {
    return drain(received_);
}

}  // namespace orvane::testing
