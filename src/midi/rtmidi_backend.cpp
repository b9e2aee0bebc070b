// The MIDI layer through RtMidi. The API is picked once, on first use: the first the
// library was built with that starts (ALSA on Linux), else JACK, which runs on machines
// without an ALSA sequencer; on JACK the output port is the program's own
// (jack_midi_output.h), as RtMidi's would hang the caller once JACK stops draining it. The program's own ports carry
// its own client name prefix and are left out of both lists: picking one would loop LED messages back in as presses.
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "core/guarded.h"
#include "core/realtime.h"
#include "core/realtime_start.h"
#include "midi/jack_midi_output.h"
#include "midi/midi_backend.h"

namespace orvane {
namespace {

constexpr const char* CLIENT_PREFIX = "Orvane Studio";
const std::string LIST_CLIENT = std::string(CLIENT_PREFIX) + " MIDI list";
const std::string IN_CLIENT = std::string(CLIENT_PREFIX) + " MIDI in";
const std::string OUT_CLIENT = std::string(CLIENT_PREFIX) + " MIDI out";

bool own_port(const std::string& name) {
    return name.starts_with(CLIENT_PREFIX);
}

template <class Port>
std::vector<std::string> names_of(Port& port) {
    std::vector<std::string> names;
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        std::string name = port.getPortName(i);
        if (!name.empty() && !own_port(name)) names.push_back(std::move(name));
    }
    return names;
}

// The index of a port by name in the layer's list as it is now.
template <class Port>
std::optional<unsigned> index_of(Port& port, const std::string& name) {
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (port.getPortName(i) == name) return i;
    }
    return std::nullopt;
}

// The layer opens by index, and other programs' ports come and go meanwhile (on JACK the
// list is in registration order): an open is kept only when the index still names the
// port afterwards, else it is closed and tried again.
constexpr int OPEN_ATTEMPTS = 5;

template <class Port>
bool still_at(Port& port, unsigned index, const std::string& name) {
    return index < port.getPortCount() && port.getPortName(index) == name;
}

// Errors the layer reports through its callback instead of throwing; kept for the caller
// of the operation that raised them. Warnings are not failures.
struct ErrorSink {
    std::mutex mutex;
    std::string text;
    bool failed = false;

    static void record(RtMidiError::Type type, const std::string& text, void* self_ptr) {
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
        auto* self = static_cast<ErrorSink*>(self_ptr);
        std::lock_guard lock(self->mutex);
        self->failed = true;
        self->text = text;
    }
    void reset() {
        std::lock_guard lock(mutex);
        failed = false;
        text.clear();
    }
    bool take(std::string& error) {
        std::lock_guard lock(mutex);
        if (!failed) return false;
        error = text;
        failed = false;
        return true;
    }
};

class RtMidiInputPort : public MidiInputPort {
public:
    RtMidiInputPort(std::unique_ptr<RtMidiIn> in, std::unique_ptr<ErrorSink> errors,
                    MidiBackend::MessageCallback on_message)
        : in_(std::move(in)), errors_(std::move(errors)), on_message_(std::move(on_message)) {}
    ~RtMidiInputPort() override {
        try {
            in_->cancelCallback();
            in_->closePort();
        } catch (const RtMidiError& e) {
            // The object below is released either way.
            log_failure("closing the MIDI input", e.getMessage());
        }
    }

    // The callback is in place before the port opens, so no message waits in the
    // layer's own queue. Opened from the launcher, a receive thread the layer starts
    // inherits the priority granted at start.
    void open(unsigned index) {
        in_->setCallback(&RtMidiInputPort::receive, this);
        realtime::on_launcher([&] { in_->openPort(index, "in"); });
    }
    void open_virtual() {
        in_->setCallback(&RtMidiInputPort::receive, this);
        realtime::on_launcher([&] { in_->openVirtualPort("in"); });
    }
    bool failed(std::string& error) { return errors_->take(error) || !in_->isPortOpen(); }
    // A virtual port counts as open unless the layer reported an error.
    bool failed_virtual(std::string& error) { return errors_->take(error); }

private:
    static void receive(double, std::vector<unsigned char>* message, void* self_ptr) {
        if (!message || message->empty()) return;
        auto* self = static_cast<RtMidiInputPort*>(self_ptr);
        if (!self->asked_priority_) {
            self->asked_priority_ = true;
            ask_priority_for_this_thread();
        }
        self->on_message_(std::span<const std::uint8_t>(message->data(), message->size()));
    }

    // The receive thread is the layer's (or JACK's): it is known only once it delivers.
    // The asking (a D-Bus call, perhaps) happens beside it, so this message waits for
    // nothing; the request names the thread by its id.
    static void ask_priority_for_this_thread() {
        const realtime::System system = realtime::real_system(realtime::rtkit());
        const long thread_id = system.this_thread();
        std::thread([system, thread_id] {
            const realtime::Grant grant = realtime::make_realtime(system, thread_id);
            realtime::note_midi_input(grant);
            log_note("MIDI input " + realtime::timing_text(grant.source) + " (" + grant.why + ")");
        }).detach();
    }

    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<ErrorSink> errors_;
    MidiBackend::MessageCallback on_message_;
    bool asked_priority_ = false;  // the receive thread's own
};

class RtMidiOutputPort : public MidiOutputPort {
public:
    RtMidiOutputPort(std::unique_ptr<RtMidiOut> out, std::unique_ptr<ErrorSink> errors)
        : out_(std::move(out)), errors_(std::move(errors)) {}
    ~RtMidiOutputPort() override {
        try {
            out_->closePort();
        } catch (const RtMidiError& e) {
            log_failure("closing the MIDI output", e.getMessage());
        }
    }

    bool send(std::span<const std::uint8_t> bytes, std::string& error) override {
        errors_->reset();
        try {
            out_->sendMessage(bytes.data(), bytes.size());
        } catch (const RtMidiError& e) {
            error = e.getMessage();
            return false;
        }
        return !errors_->take(error);
    }

private:
    std::unique_ptr<RtMidiOut> out_;
    std::unique_ptr<ErrorSink> errors_;
};

class RtMidiBackend : public MidiBackend {
public:
    RtMidiBackend() {
        std::vector<RtMidi::Api> apis;
        RtMidi::getCompiledApi(apis);
        std::erase(apis, RtMidi::RTMIDI_DUMMY);
        // The first compiled API is the layer's default; JACK is the fallback.
        if (std::find(apis.begin(), apis.end(), RtMidi::UNIX_JACK) != apis.end()) {
            std::erase(apis, RtMidi::UNIX_JACK);
            apis.push_back(RtMidi::UNIX_JACK);
        }
        for (RtMidi::Api api : apis) {
            try {
                auto in = std::make_unique<RtMidiIn>(api, LIST_CLIENT);
                auto out = std::make_unique<RtMidiOut>(api, LIST_CLIENT);
                in->setErrorCallback(&ErrorSink::record, &list_errors_);
                out->setErrorCallback(&ErrorSink::record, &list_errors_);
                api_ = api;
                list_in_ = std::move(in);
                list_out_ = std::move(out);
                return;
            } catch (const RtMidiError& e) {
                // This API cannot start here; the next one is tried.
                log_failure("starting a MIDI API", e.getMessage());
            }
        }
    }

    bool available() override { return list_in_ != nullptr; }

    std::vector<std::string> input_names() override { return listed(*list_in_); }
    std::vector<std::string> output_names() override { return listed(*list_out_); }

    std::unique_ptr<MidiInputPort> open_input(const std::string& name, MessageCallback on_message,
                                              std::string& error) override {
        if (!available()) return fail(error, "MIDI is not available");
        try {
            const std::string client = unique_client(IN_CLIENT);
            for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
                auto errors = std::make_unique<ErrorSink>();
                auto in = std::make_unique<RtMidiIn>(api_, client);
                in->setErrorCallback(&ErrorSink::record, errors.get());
                RtMidiIn& layer = *in;
                if (api_ == RtMidi::UNIX_JACK) {
                    if (!index_of(layer, name)) return fail(error, "MIDI input not found: " + name);
                    auto port = std::make_unique<RtMidiInputPort>(std::move(in), std::move(errors), on_message);
                    port->open_virtual();
                    if (port->failed_virtual(error)) return fail(error, "could not open " + name);
                    if (!jack_link(name, client + ":in", error)) return fail(error, "could not connect " + name);
                    return port;
                }
                const std::optional<unsigned> index = index_of(layer, name);
                if (!index) return fail(error, "MIDI input not found: " + name);
                auto port = std::make_unique<RtMidiInputPort>(std::move(in), std::move(errors), on_message);
                port->open(*index);
                if (port->failed(error)) return fail(error, "could not open " + name);
                if (still_at(layer, *index, name)) return port;
            }
            return fail(error, "the MIDI ports kept changing while opening " + name);
        } catch (const RtMidiError& e) {
            return fail(error, e.getMessage());
        }
    }

    std::unique_ptr<MidiOutputPort> open_output(const std::string& name, std::string& error) override {
        if (!available()) return fail(error, "MIDI is not available");
        try {
            const std::string client = unique_client(OUT_CLIENT);
            for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
                if (api_ == RtMidi::UNIX_JACK) {
                    if (!index_of(*list_out_, name)) return fail(error, "MIDI output not found: " + name);
                    auto port = JackMidiOutput::open(client, error);
                    if (!port) return fail(error, "could not open " + name);
                    if (!jack_link(port->port_name(), name, error)) return fail(error, "could not connect " + name);
                    return port;
                }
                auto errors = std::make_unique<ErrorSink>();
                auto out = std::make_unique<RtMidiOut>(api_, client);
                out->setErrorCallback(&ErrorSink::record, errors.get());
                const std::optional<unsigned> index = index_of(*out, name);
                if (!index) return fail(error, "MIDI output not found: " + name);
                out->openPort(*index, "out");
                if (errors->take(error) || !out->isPortOpen()) return fail(error, "could not open " + name);
                if (still_at(*out, *index, name)) {
                    return std::make_unique<RtMidiOutputPort>(std::move(out), std::move(errors));
                }
            }
            return fail(error, "the MIDI ports kept changing while opening " + name);
        } catch (const RtMidiError& e) {
            return fail(error, e.getMessage());
        }
    }

    bool input_linked(const std::string& name) override { return jack_linked_to_own(name, IN_CLIENT); }
    bool output_linked(const std::string& name) override { return jack_linked_to_own(name, OUT_CLIENT); }

    ~RtMidiBackend() override {
        if (link_) jack_client_close(link_);
    }

private:
    struct Fail {
        template <class T>
        operator std::unique_ptr<T>() const {
            return nullptr;
        }
    };
    static Fail fail(std::string& error, const std::string& text) {
        if (error.empty()) error = text;
        return {};
    }

    template <class Port>
    std::vector<std::string> listed(Port& port) {
        list_errors_.reset();
        std::vector<std::string> names = names_of(port);
        std::string error;
        if (list_errors_.take(error)) throw std::runtime_error(error);
        return names;
    }

    // A client name of this process's own, so the full name of the port it registers is
    // known without asking the layer.
    std::string unique_client(const std::string& base) {
        return base + " " + std::to_string(::getpid()) + "-" + std::to_string(++opened_);
    }

    // On JACK the layer's own opening connects by index into a list that other programs
    // change meanwhile (it has been seen connecting to an audio port); a port is opened
    // unconnected instead and connected here by name.
    bool jack_link(const std::string& source, const std::string& destination, std::string& error) {
        if (!link_) {
            link_ = jack_client_open(unique_client(std::string(CLIENT_PREFIX) + " MIDI link").c_str(),
                                     JackNoStartServer, nullptr);
        }
        if (!link_) {
            error = "JACK server not reachable";
            return false;
        }
        const int result = jack_connect(link_, source.c_str(), destination.c_str());
        if (result == 0 || result == EEXIST) return true;
        error = "JACK could not connect " + source + " to " + destination;
        return false;
    }

    // Whether the port of that name has a link to a port of one of this process's clients
    // of that base name. Without a link client (nothing opened yet) nothing can be told.
    bool jack_linked_to_own(const std::string& name, const std::string& base) {
        if (api_ != RtMidi::UNIX_JACK || !link_) return true;
        jack_port_t* port = jack_port_by_name(link_, name.c_str());
        if (!port) return false;
        const std::string own = base + " " + std::to_string(::getpid()) + "-";
        bool linked = false;
        if (const char** links = jack_port_get_all_connections(link_, port)) {
            for (const char** link = links; *link && !linked; ++link) linked = std::string_view(*link).starts_with(own);
            jack_free(links);
        }
        return linked;
    }

    RtMidi::Api api_ = RtMidi::UNSPECIFIED;
    jack_client_t* link_ = nullptr;
    int opened_ = 0;
    ErrorSink list_errors_;
    std::unique_ptr<RtMidiIn> list_in_;
    std::unique_ptr<RtMidiOut> list_out_;
};

}  // namespace

std::unique_ptr<MidiBackend> make_rtmidi_backend() {
    return std::make_unique<RtMidiBackend>();
}

}  // namespace orvane
