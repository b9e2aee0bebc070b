/*
 * Lists JACK clients as sources and streams audio from one of them. sources() opens a client just
 * for the look and groups the output ports by owner; open_input builds a JackStream that registers
 * one input port, activates and connects it. From then on JACK's callbacks deliver blocks to
 * on_block_ and report a loss through on_lost_, with atomics carrying the rate and the state of
 * the connection between threads.
 */
#include "audio/jack_input.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/guarded.h"

namespace orvane {
namespace {

constexpr const char* INPUT_CLIENT = "orvane-input";
constexpr const char* LISTING_CLIENT = "orvane-devices";

// Null when no server runs, since JackNoStartServer keeps JACK from launching one.
jack_client_t* open_client(const char* name) {
    quiet_jack_messages();
    jack_status_t status{};
    return jack_client_open(name, JackNoStartServer, &status);
}

class JackStream : public AudioInputStream {
public:
    JackStream(AudioBackend::BlockCallback on_block, AudioBackend::LostCallback on_lost)
        : on_block_(std::move(on_block)), on_lost_(std::move(on_lost)) {}
    ~JackStream() override {
        // Deactivating comes first, so that no process call still uses the members while they are
        // destroyed. After an open that failed before activation this does nothing, and closing
        // the client is all that is left.
        stop();
        // Closing the client of a dead server returns at once; nothing else is asked of it.
        if (client_) jack_client_close(client_);
    }
    JackStream(const JackStream&) = delete;
    JackStream& operator=(const JackStream&) = delete;

    // The operator is told that the input did not open; which step the server refused
    // goes to the log.
    bool open(const std::string& source_port) {
        // Any refusal below leaves client_ set; the destructor closes it, so the early returns
        // need no cleanup of their own.
        client_ = open_client(INPUT_CLIENT);
        if (!client_) return refused("no client on the server");
        port_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        // Stored before the callbacks are in place, so the first block already comes with the
        // server's rate.
        rate_.store(static_cast<double>(jack_get_sample_rate(client_)));
        if (!port_) return refused("no input port");
        // JACK wants the callbacks set while the client is inactive, so all four precede
        // jack_activate.
        jack_set_process_callback(client_, &JackStream::process, this);
        jack_set_sample_rate_callback(client_, &JackStream::rate_changed, this);
        jack_set_port_connect_callback(client_, &JackStream::connection_changed, this);
        jack_on_info_shutdown(client_, &JackStream::server_gone, this);
        if (jack_activate(client_) != 0) return refused("activation refused");
        active_ = true;
        // JACK connects only the ports of an active client, so this cannot move above the
        // activation.
        if (jack_connect(client_, source_port.c_str(), jack_port_name(port_)) != 0) {
            return refused("no connection from " + source_port);
        }
        // Until this is set, connection_changed ignores disconnections, so a failed open is
        // reported by its return value and not as a lost input.
        connected_.store(true);
        return true;
    }

    void stop() override {
        if (!active_) return;
        active_ = false;
        // A server that has gone is not asked to deactivate; server_gone sets the flag.
        if (!gone_.load()) jack_deactivate(client_);
    }

private:
    static bool refused(const std::string& why) {
        log_failure("opening the JACK input", why);
        return false;
    }
    static int process(jack_nframes_t frames, void* self_ptr) {
        auto* self = static_cast<JackStream*>(self_ptr);
        try {
            const auto* samples = static_cast<const float*>(jack_port_get_buffer(self->port_, frames));
            // A missing buffer still reaches on_block_, as an empty block. The rate is a lone
            // value that orders no other data, so a relaxed load is enough.
            self->on_block_(samples ? std::span<const float>(samples, frames) : std::span<const float>(),
                            self->rate_.load(std::memory_order_relaxed));
        } catch (const std::exception& e) {
            // Nothing may unwind into JACK's thread.
            log_failure("delivering an audio block", e.what());
        }
        return 0;
    }
    static int rate_changed(jack_nframes_t rate, void* self_ptr) {
        static_cast<JackStream*>(self_ptr)->rate_.store(static_cast<double>(rate));
        return 0;
    }
    // The source went away (its client closed): the input is lost, as when the server goes.
    static void connection_changed(jack_port_id_t, jack_port_id_t, int connect, void* self_ptr) {
        auto* self = static_cast<JackStream*>(self_ptr);
        // JACK reports connections between any ports, so the ids are not looked at: what counts is
        // whether our own port has a connection left.
        if (connect || !self->connected_.load() || jack_port_connected(self->port_) > 0) return;
        self->lost();
    }
    static void server_gone(jack_status_t, const char*, void* self_ptr) {
        auto* self = static_cast<JackStream*>(self_ptr);
        // Set before lost(), so that a stop() made in answer to on_lost_ already skips
        // jack_deactivate.
        self->gone_.store(true);
        self->lost();
    }
    void lost() {
        // A dying server can show up both as a disconnection and as a shutdown; the exchange lets
        // only the first of them through to on_lost_.
        if (lost_told_.exchange(true)) return;
        if (on_lost_) on_lost_();
    }

    AudioBackend::BlockCallback on_block_;
    AudioBackend::LostCallback on_lost_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::atomic<double> rate_{48000.0};
    bool active_ = false;
    std::atomic<bool> connected_{false};
    std::atomic<bool> gone_{false};
    std::atomic<bool> lost_told_{false};
};

}  // namespace

void quiet_jack_messages() {
    static std::once_flag once;
    // The handlers belong to the whole process, not to a client, so setting them once covers every
    // later open.
    std::call_once(once, [] {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
    });
}

std::vector<JackSource> JackInputs::sources() {
    std::vector<JackSource> out;
    // A client of its own for each look: one kept would die with its server and could
    // not tell a new server from the old.
    jack_client_t* client = open_client(LISTING_CLIENT);
    if (!client) return out;
    // The list ends with a null pointer, and is itself null when no port matches.
    if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput)) {
        for (const char** p = ports; *p; ++p) {
            const std::string full = *p;
            // A full port name is "client:port", so "system:capture_1" belongs to "system".
            const std::string owner = full.substr(0, full.find(':'));
            auto same = std::find_if(out.begin(), out.end(), [&](const JackSource& s) { return s.client == owner; });
            if (same == out.end()) same = out.insert(out.end(), JackSource{owner, {}});
            same->ports.push_back(full);
        }
        // The array is JACK's to free; the names were copied into strings above.
        jack_free(ports);
    }
    jack_client_close(client);
    return out;
}

std::unique_ptr<AudioInputStream> JackInputs::open_input(const JackSource& source, AudioBackend::BlockCallback on_block,
                                                         AudioBackend::LostCallback on_lost) {
    if (source.ports.empty()) return nullptr;
    auto stream = std::make_unique<JackStream>(std::move(on_block), std::move(on_lost));
    // On failure the stream is destroyed here, which also closes its client.
    if (!stream->open(source.ports.front())) return nullptr;
    return stream;
}

}  // namespace orvane
