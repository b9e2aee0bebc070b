// Measures controller feedback. Prints distributions and counts; asserts nothing.
//   1. A cue recall (every mapped channel of the four fixtures) with 500 mappings: the
//      cost of its knob and LED feedback (recall with the port open minus without).
//   2. With a JACK server: 4,096 LED and knob messages written straight to the port within one
//      period, against the same through the paced outbox, as the simulated controller
//      receives them.
//   3. With a JACK server: 8 knobs x 2,048 messages from the simulated controller: echoes
//      sent (coalesced) and received, and Art-Net datagrams per second on loopback.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "console/app.h"
#include "integration/midi/jack_controller.h"
#include "midi/recording_midi_port.h"
#include "support/artnet_receiver.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

using namespace orvane;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the samples by value, so the sort leaves the caller's vector in its own order. Needs at
// least one sample: with none, size() - 1 would wrap around and back() would have nothing to
// return.
void print_distribution(const char* name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    // The index is truncated, not interpolated: with 1,000 samples p50 reads index 499 (0.5 x 999
    // = 499.5) and p99 reads index 989.
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    std::printf("%-44s p50 %.4f  p90 %.4f  p99 %.4f  max %.4f ms  (n=%zu)\n", name, at(0.5), at(0.9), at(0.99),
                samples.back(), samples.size());
}

// Adds 400 control-change mappings and 100 note mappings. The running n spreads the controllers
// over 4 fixtures x 5 keys, so the targets repeat every 20 mappings and each fixture value is
// shared by 20 controllers. For example, channel 1, controller 3 is n = 103 and maps to
// fixture:3:x_pos, since 103 % 4 = 3 and 25 % 5 = 0.
void map_500(MidiControl& midi) {
    const char* keys[] = {"x_pos", "y_pos", "size", "rot_center", "rot_x"};
    int n = 0;
    for (int channel = 0; channel < 4; ++channel) {
        for (int controller = 0; controller < 100; ++controller, ++n) {
            midi.midi_mappings["control_change:" + std::to_string(channel) + ":" + std::to_string(controller)] =
                "fixture:" + std::to_string(n % 4) + ":" + keys[(n / 4) % 5];
        }
    }
    for (int note = 0; note < 100; ++note) {
        const std::string key = "note_on:0:" + std::to_string(note);
        midi.midi_mappings[key] = "cue:Look " + std::to_string(note);
        midi.midi_button_settings[key] = {{"active", 21}, {"inactive", 1}, {"toggle_mode", "Off"}};
    }
}

// Fires the same mapped cue 2,000 times, with the output port present on even rounds and absent on
// odd ones. Interleaving the two cases exposes both to the same drift in machine load, so the
// difference of their medians can be put down to the feedback.
void recall_cost() {
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    map_500(app.midi);
    auto log = std::make_shared<testing::RecordingMidiPort::Log>();
    int round = 0;
    // Stands in for the cue recall. The round number shifts every value by 7 modulo 256, so no
    // channel is given the value it got the round before: fixture index 2 gets 13 in round 1 and
    // 20 in round 2.
    app.midi.target_hooks.fire_cue = [&](const std::string&) {
        ++round;
        for (FixtureModel& f : app.fixtures) {
            Json values = Json::object();
            for (const auto& channel : f.vars) values[channel.key] = (round * 7 + f.index * 3) % 256;
            f.apply(values);
        }
    };
    std::vector<double> with_port, without_port;
    for (int i = 0; i < 2000; ++i) {
        const bool open = i % 2 == 0;
        if (open) {
            // Each even round gets a new port object, but all of them record into the one shared
            // log.
            app.midi.midi_out_port = std::make_unique<testing::RecordingMidiPort>(log);
        } else {
            app.midi.midi_out_port.reset();
        }
        const auto start = Clock::now();
        app.midi.apply_midi_target("cue:Look 5", 255, "note_on:0:5", 127);
        scheduler.advance_ms(0);  // the knob echoes of this event
        (open ? with_port : without_port).push_back(ms_since(start));
        // Runs after the sample is stored, so draining is not part of the measured cost.
        scheduler.advance_ms(100);  // the outbox drains before the next recall
        log->messages.clear();
    }
    print_distribution("recall, 500 mappings, port open", with_port);
    print_distribution("recall, 500 mappings, no port", without_port);
    // print_distribution sorted only its own copies, so both series are sorted here before their
    // middles are read. Index 500 of 1,000 is used, one above the p50 printed there, so the result
    // can differ slightly from subtracting the two printed figures.
    std::sort(with_port.begin(), with_port.end());
    std::sort(without_port.begin(), without_port.end());
    std::printf("%-44s %.4f ms (medians)\n", "feedback cost of one recall",
                with_port[with_port.size() / 2] - without_port[without_port.size() / 2]);
}

// A port that writes straight to RtMidi through the program's own MIDI layer.
std::unique_ptr<MidiOutputPort> open_real_output(const std::string& name) {
    // Created on the first call and kept until the program exits, so it outlives the ports that
    // the callers hold in local scopes.
    static std::unique_ptr<MidiBackend> backend = make_rtmidi_backend();
    std::string error;
    auto port = backend->open_output(name, error);
    if (!port) std::printf("could not open %s: %s\n", name.c_str(), error.c_str());
    return port;
}

// Always takes the whole settle time, even if nothing arrives. The sum is right because each
// take_received call is expected to hand over only what came since the one before.
std::size_t received_after(testing::JackController& controller, std::chrono::milliseconds settle) {
    std::size_t count = 0;
    const auto until = Clock::now() + settle;
    while (Clock::now() < until) {
        count += controller.take_received().size();
        std::this_thread::sleep_for(2ms);
    }
    return count;
}

// Sends the same 4,096 messages twice, each time in its own scope, so the first port is closed
// before the second is opened.
void burst_direct_against_paced() {
    testing::JackController controller("orvane-probe-ctl");
    if (!controller.ready()) {
        std::printf("no JACK server: burst and flood measurements skipped\n");
        return;
    }
    std::printf("JACK period %.2f ms\n", controller.period_ms());
    // Every note and controller of all 16 channels once: nothing can coalesce.
    constexpr int BURST = 2 * 16 * 128;
    {
        auto port = open_real_output(controller.in_port());
        if (!port) return;
        std::this_thread::sleep_for(300ms);
        std::string error;
        int refused = 0;
        for (int i = 0; i < BURST; ++i) {
            // The first 2,048 messages are note-ons and the rest control changes: i = 2047 is
            // channel 15, note 127, and i = 2048 starts again at channel 0, controller 0. The data
            // value is 1 because MIDI treats a note-on with velocity 0 as a note-off.
            const std::uint8_t m[3] = {static_cast<std::uint8_t>((i < BURST / 2 ? 0x90 : 0xB0) | (i / 128 % 16)),
                                       static_cast<std::uint8_t>(i % 128), 1};
            if (!port->send(m, error)) ++refused;
        }
        std::printf("%-44s sent %d, refused %d, received %zu\n", "burst written straight to the port", BURST, refused,
                    received_after(controller, 1s));
    }
    {
        testing::FakeScheduler scheduler;
        Observable<std::string> status{""};
        std::unique_ptr<MidiOutputPort> port = open_real_output(controller.in_port());
        if (!port) return;
        std::this_thread::sleep_for(300ms);
        // Declared after the scheduler, status and port it is given, so it is destroyed before
        // them.
        MidiOutbox outbox(scheduler, port, status);
        for (int i = 0; i < BURST; ++i) {
            if (i < BURST / 2) {
                outbox.send_note(i / 128 % 16, i % 128, 1);
            } else {
                outbox.send_cc(i / 128 % 16, i % 128, 1);
            }
        }
        const auto start = Clock::now();
        std::size_t received = 0;
        while (outbox.queued() > 0) {
            // One virtual millisecond is paired with a real sleep of at least one. Without the
            // sleep, the virtual clock would race ahead and the pacing would not show at the real
            // port.
            scheduler.advance_ms(1);
            std::this_thread::sleep_for(1ms);
            received += controller.take_received().size();
        }
        // Read before the final one-second wait, so the spread covers only the time the queue took
        // to empty.
        const double spread = ms_since(start);
        received += received_after(controller, 1s);
        std::printf("%-44s sent %lld, coalesced %lld, received %zu, spread over %.0f ms\n",
                    "same burst through the paced outbox", outbox.written, outbox.coalesced, received, spread);
    }
}

// Returns silently without a server, since burst_direct_against_paced has already printed that the
// flood is skipped.
void knob_flood() {
    testing::JackController controller("orvane-probe-flood");
    if (!controller.ready()) return;
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    testing::ArtNetReceiver receiver;
    App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    app.output.sender.port = receiver.port();
    for (int k = 0; k < 8; ++k) {
        const std::string key = "control_change:0:" + std::to_string(k);
        // Gives the eight knobs eight different targets, so no two of them move the same channel:
        // knob 1 drives fixture:1:x_pos and knob 5 drives fixture:1:y_pos.
        app.midi.midi_mappings[key] = "fixture:" + std::to_string(k % 4) + ":" + (k < 4 ? "x_pos" : "y_pos");
        // Every message of the flood is to move its channel: no soft takeover.
        app.midi.midi_mapping_settings[key] = {{"target", app.midi.midi_mappings[key]}, {"soft_takeover", false}};
    }
    // The names cross over: the program's input is the controller's output, and the reverse. Each
    // name is set before its connect call.
    app.midi.midi_input_name.set(controller.out_port());
    app.midi.connect_midi();
    app.midi.midi_output_name.set(controller.in_port());
    app.midi.connect_midi_output();
    if (!app.midi.midi_in_port || !app.midi.midi_out_port) {
        std::printf("flood: could not connect (%s)\n", app.status.get().c_str());
        return;
    }
    const auto settle_until = Clock::now() + 1s;
    while (Clock::now() < settle_until) {
        // Timers on the fake scheduler move only when it is advanced, so the settling second has
        // to step it rather than just sleep.
        scheduler.advance_ms(1);
        std::this_thread::sleep_for(1ms);
    }
    app.output.start_output();
    // Discards whatever arrived during settling. With the two counter baselines below, this limits
    // the totals to the flood.
    controller.take_received();
    receiver.receive_raw();
    const long long written_before = app.midi.midi_outbox.written;
    const long long coalesced_before = app.midi.midi_outbox.coalesced;

    constexpr int PER_KNOB = 2048;
    int queued = 0;
    const auto start = Clock::now();
    std::size_t datagrams = 0, echoes = 0;
    // The controller plays the 8 knobs in turn as fast as its port takes them while the
    // program runs its pump on virtual time that follows the real clock.
    while (queued < 8 * PER_KNOB || ms_since(start) < 1500) {
        // Message 17 is knob 1 with value 2; each knob steps through 0 to 127 sixteen times, so
        // its successive values always differ. A refused send leaves queued unchanged, and the
        // same message is tried again on the next pass.
        while (queued < 8 * PER_KNOB && controller.send({0xB0, static_cast<std::uint8_t>(queued % 8),
                                                         static_cast<std::uint8_t>((queued / 8) % 128)})) {
            ++queued;
        }
        scheduler.advance_ms(1);
        std::this_thread::sleep_for(1ms);
        datagrams += receiver.receive_raw().size();
        echoes += controller.take_received().size();
        // Ends the run after 20 s if the port stops taking messages; the printed count is then
        // what was really played, which may be below 16,384.
        if (ms_since(start) > 20000) break;
    }
    const double seconds = ms_since(start) / 1000.0;
    app.output.stop_output();
    std::printf("flood: %d messages played, %lld dropped by the inbound queue\n", queued, app.midi.midi_dropped());
    std::printf("flood: echoes sent %lld (coalesced in the outbox %lld), received by the controller %zu\n",
                app.midi.midi_outbox.written - written_before, app.midi.midi_outbox.coalesced - coalesced_before,
                echoes);
    std::printf("flood: %zu Art-Net datagrams in %.2f s = %.0f per second (frame loop at %d fps included)\n", datagrams,
                seconds, datagrams / seconds, app.output.fps.get());
}

}  // namespace

int main() {
    // Nothing of the real user's: a fresh home for anything the App might read or write.
    const auto home = std::filesystem::temp_directory_path() / ("orvane-feedback-probe-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    // Has to come before the first App is constructed, which happens inside recall_cost.
    setenv("HOME", home.c_str(), 1);
    recall_cost();
    burst_direct_against_paced();
    knob_flood();
    // Each App is local to its measurement function, so none is left alive when the folder is
    // deleted.
    std::filesystem::remove_all(home);
    return 0;
}
