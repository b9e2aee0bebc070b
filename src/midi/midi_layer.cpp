/*
 * Jobs run through thread_ own the MIDI backend and do the listing, opening and closing. They hold
 * the shared Side, never the layer object, so a job that finishes late still has valid data to
 * work on. Each job that has an answer fills a result on the heap and passes it to deliver(),
 * which calls back at once or posts to the scheduler. The destructor takes the scheduler away
 * under Side's lock, and posts made after that are dropped. The input gate works apart from this:
 * it wraps a receiver so that shut() can cut it off before the port itself is closed.
 */
#include "midi/midi_layer.h"

#include <exception>
#include <mutex>
#include <thread>

#include "core/guarded.h"
#include "midi/midi_port_names.h"

namespace orvane {

// The returned callback shares ownership of the gate, so the counter and flag stay valid for as
// long as a port keeps the callback.
MidiBackend::MessageCallback MidiInputGate::guarded(std::shared_ptr<MidiInputGate> gate,
                                                    MidiBackend::MessageCallback receiver) {
    return [gate = std::move(gate), receiver = std::move(receiver)](std::span<const std::uint8_t> bytes) {
        // Counted in before looking: shut() sees either the count or the closed gate.
        gate->inside_.fetch_add(1);
        if (gate->open_.load()) receiver(bytes);
        gate->inside_.fetch_sub(1);
    };
}

// The flag is stored before the wait: waiting first would let a new call slip in between. Calling
// this from inside the receiver would wait on itself, since the count drops only after the
// receiver returns.
void MidiInputGate::shut() {
    open_.store(false);
    while (inside_.load() != 0) std::this_thread::yield();
}

// What the thread's jobs use; outlives the layer object when a hung job holds it.
struct MidiLayer::Side {
    std::shared_ptr<MidiBackend> backend;
    bool loaded = false;
    // Guards scheduler alone; backend and loaded are touched only by the thread's jobs.
    std::mutex lock;
    Scheduler* scheduler = nullptr;  // none once the layer object is gone

    MidiBackend* layer() {
        if (!loaded) {
            // Set before the attempt, so a load that failed is not tried again on each later job.
            loaded = true;
            try {
                backend = make_rtmidi_backend();
            } catch (const std::exception& e) {
                log_failure("loading the MIDI layer", e.what());
                backend.reset();
            }
        }
        // Null covers both a failed load and a backend that reports itself unavailable, so callers
        // need one check only.
        return backend && backend->available() ? backend.get() : nullptr;
    }
    void post(std::function<void()> fn) {
        // Held during the post as well, so the destructor cannot clear the pointer between the
        // test and the call.
        std::lock_guard guard(lock);
        if (scheduler) scheduler->post(std::move(fn));
    }
};

MidiLayer::MidiLayer(Scheduler& scheduler) : side_(std::make_shared<Side>()), thread_(scheduler.virtual_time()) {
    side_->scheduler = &scheduler;
}

// This body runs before the members are destroyed, so a job that ends while thread_ is being torn
// down already finds no scheduler to post to.
MidiLayer::~MidiLayer() {
    std::lock_guard guard(side_->lock);
    side_->scheduler = nullptr;
}

void MidiLayer::use_backend(std::unique_ptr<MidiBackend> backend) {
    // A lambda that owns a unique_ptr cannot be copied; one that holds a shared_ptr can.
    std::shared_ptr<MidiBackend> given = std::move(backend);
    thread_.run([side = side_, given] {
        side->backend = given;
        // Keeps layer() from loading the real backend over this one. A null backend therefore
        // means no layer at all.
        side->loaded = true;
    });
}

namespace {

// The layer's names with its own failures kept as the listing's.
template <class List>
bool names_from(MidiBackend& layer, List list, std::vector<std::string>& names) {
    try {
        names = list(layer);
        return true;
    } catch (const std::exception& e) {
        log_failure("listing the MIDI ports", e.what());
        return false;
    }
}

// Runs done with the result on the interface thread while the layer object lives. Jobs
// touch no member: a job the layer holds up may run after the object is gone.
template <class Result>
void deliver(const std::shared_ptr<MidiLayer::Side>& side, const std::weak_ptr<bool>& alive, bool at_once,
             std::function<void(Result&)> done, const std::shared_ptr<Result>& result) {
    // Inline jobs already run on the caller's thread, so done is finished before the request
    // returns.
    if (at_once) {
        done(*result);
        return;
    }
    side->post([alive, done = std::move(done), result] {
        // Checked when the posted call runs, as the layer object may have gone after the post was
        // accepted.
        if (alive.lock()) done(*result);
    });
}

}  // namespace

namespace {

MidiListing look_at(MidiBackend* layer) {
    MidiListing listing;
    if (!layer) return listing;
    listing.available = true;
    const bool inputs = names_from(
        *layer, [](MidiBackend& l) { return l.input_names(); }, listing.inputs);
    // Both lists are asked for before failed is worked out, so a failing input list does not skip
    // the outputs.
    const bool outputs = names_from(
        *layer, [](MidiBackend& l) { return l.output_names(); }, listing.outputs);
    listing.failed = !inputs || !outputs;
    return listing;
}

// A failed look gives no name, even when the list in question was itself read.
std::optional<std::string> listed_as(const std::string& wanted, const MidiListing& listing, bool inputs) {
    if (!listing.available || listing.failed || !opens_as_midi_port(wanted)) return std::nullopt;
    return resolve_saved_midi_name(wanted, inputs ? listing.inputs : listing.outputs);
}

}  // namespace

void MidiLayer::list(std::function<void(MidiListing&)> done) {
    thread_.run(
        [side = side_, alive = std::weak_ptr<bool>(alive_), at_once = runs_inline(), done = std::move(done)]() mutable {
            deliver(side, alive, at_once, std::move(done), std::make_shared<MidiListing>(look_at(side->layer())));
        });
}

void MidiLayer::watch(const std::string& input, const std::string& output, std::function<void(MidiWatch&)> done) {
    thread_.run([side = side_, alive = std::weak_ptr<bool>(alive_), at_once = runs_inline(), input, output,
                 done = std::move(done)]() mutable {
        auto seen = std::make_shared<MidiWatch>();
        MidiBackend* layer = side->layer();
        seen->listing = look_at(layer);
        seen->input = listed_as(input, seen->listing, true);
        seen->output = listed_as(output, seen->listing, false);
        // A name is present only when the listing was available, so layer is not null here. The
        // link is asked for under the listed name, not the stored one.
        seen->input_linked = seen->input && layer->input_linked(*seen->input);
        seen->output_linked = seen->output && layer->output_linked(*seen->output);
        deliver(side, alive, at_once, std::move(done), seen);
    });
}

void MidiLayer::open_input(const std::string& name, bool open, MidiBackend::MessageCallback on_message,
                           std::function<void(Opened<MidiInputPort>&)> done) {
    thread_.run([side = side_, alive = std::weak_ptr<bool>(alive_), at_once = runs_inline(), name, open,
                 on_message = std::move(on_message), done = std::move(done)]() mutable {
        auto result = std::make_shared<Opened<MidiInputPort>>();
        if (MidiBackend* layer = side->layer()) {
            result->available = true;
            try {
                if (open) result->port = layer->open_input(name, std::move(on_message), result->error);
            } catch (const std::exception& e) {
                // An exception is answered like a refused open: no port, and its text as the
                // error. available stays true, since the layer itself was there.
                result->port.reset();
                result->error = e.what();
            }
        }
        deliver(side, alive, at_once, std::move(done), result);
    });
}

void MidiLayer::open_output(const std::string& name, bool open, std::function<void(Opened<MidiOutputPort>&)> done) {
    thread_.run([side = side_, alive = std::weak_ptr<bool>(alive_), at_once = runs_inline(), name, open,
                 done = std::move(done)]() mutable {
        auto result = std::make_shared<Opened<MidiOutputPort>>();
        if (MidiBackend* layer = side->layer()) {
            result->available = true;
            try {
                if (open) result->port = layer->open_output(name, result->error);
            } catch (const std::exception& e) {
                result->port.reset();
                result->error = e.what();
            }
        }
        deliver(side, alive, at_once, std::move(done), result);
    });
}

void MidiLayer::close(std::unique_ptr<MidiInputPort> port) {
    if (!port) return;
    // Resetting inside the job makes the port's destructor run there, not wherever the job object
    // is later destroyed.
    thread_.run([held = std::shared_ptr<MidiInputPort>(std::move(port))]() mutable { held.reset(); });
}

void MidiLayer::close(std::unique_ptr<MidiOutputPort> port) {
    if (!port) return;
    thread_.run([held = std::shared_ptr<MidiOutputPort>(std::move(port))]() mutable { held.reset(); });
}

}  // namespace orvane
