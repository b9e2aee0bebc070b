#pragma once
// The MIDI layer on a thread of its own: loading it, listing, opening and closing ports run
// there in the order asked, so the interface thread never waits on it (on JACK, loading
// and opening hold their caller for a second or more). Each answer comes back on the
// interface thread, and only while this object lives. Under virtual time everything runs
// at once on the caller's thread.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/device_thread.h"
#include "core/scheduler.h"
#include "midi/midi_backend.h"

namespace orvane {

// What one look at the layer found.
struct MidiListing {
    bool available = false;  // the layer loaded and started
    bool failed = false;     // it started, but a list could not be had
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// The ports wanted, as one look found them.
struct MidiWatch {
    MidiListing listing;
    std::optional<std::string> input;  // the wanted input's name as listed now, if listed
    std::optional<std::string> output;
    bool input_linked = false;  // a port of this program's still linked to it
    bool output_linked = false;
};

// Shut, no message reaches the receiver any more, even when the port's closing waits on
// the layer's thread.
class MidiInputGate {
public:
    static MidiBackend::MessageCallback guarded(std::shared_ptr<MidiInputGate> gate,
                                                MidiBackend::MessageCallback receiver);
    // Returns once no receiver call is under way; each such call is a queue write.
    void shut();

private:
    std::atomic<bool> open_{true};
    std::atomic<int> inside_{0};
};

class MidiLayer {
public:
    explicit MidiLayer(Scheduler& scheduler);
    // Open ports were handed to close() already; their closing is waited for a short while.
    ~MidiLayer();
    MidiLayer(const MidiLayer&) = delete;
    MidiLayer& operator=(const MidiLayer&) = delete;

    // Replaces the layer (tests); without a call the real one is loaded on first use.
    void use_backend(std::unique_ptr<MidiBackend> backend);
    bool runs_inline() const { return thread_.inline_jobs(); }

    void list(std::function<void(MidiListing&)> done);
    // Looks for the wanted ports by their stored names (either may be empty).
    void watch(const std::string& input, const std::string& output, std::function<void(MidiWatch&)> done);

    template <class Port>
    struct Opened {
        bool available = false;
        std::unique_ptr<Port> port;
        std::string error;
    };
    // open false: only whether the layer is there is answered.
    void open_input(const std::string& name, bool open, MidiBackend::MessageCallback on_message,
                    std::function<void(Opened<MidiInputPort>&)> done);
    void open_output(const std::string& name, bool open, std::function<void(Opened<MidiOutputPort>&)> done);

    void close(std::unique_ptr<MidiInputPort> port);
    void close(std::unique_ptr<MidiOutputPort> port);

    struct Side;

private:
    std::shared_ptr<Side> side_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    DeviceThread thread_;
};

}  // namespace orvane
