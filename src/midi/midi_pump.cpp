// The inbound queue and its pump: the receive thread fills the queue, the interface
// thread drains it in passes of at most 256 messages.
#include <chrono>
#include <exception>

#include "core/guarded.h"
#include "midi/midi_control.h"

namespace orvane {
namespace {

constexpr int PASS_LIMIT = 256;
constexpr double FULL_PASS_DELAY_MS = 1;
constexpr double PARTIAL_PASS_DELAY_MS = 2;
constexpr double IDLE_PASS_DELAY_MS = 10;

double steady_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void MidiControl::enqueue_midi_message(std::span<const std::uint8_t> bytes) {
    if (midi_queue_.put(MidiMessage::from(bytes))) midi_doorbell_->ring();
}

void MidiControl::schedule_midi_pump(double ms) {
    // One chain: a pass waiting already is replaced, never joined by a second.
    if (midi_pump_after_id_) scheduler_.cancel(midi_pump_after_id_);
    midi_pump_after_id_ = scheduler_.after(ms, [this] {
        midi_pump_after_id_ = 0;
        pump_midi_queue();
    });
}

void MidiControl::wake_midi_pump() {
    // A pass running now (say, under a modal box it opened) picks the message up itself;
    // without an input port the pump is off.
    if (midi_in_pass_ || !midi_in_port || !midi_wake_pump) return;
    if (midi_pump_after_id_) scheduler_.cancel(midi_pump_after_id_);
    midi_pump_after_id_ = 0;
    pump_midi_queue();
}

void MidiControl::pump_midi_queue() {
    if (midi_in_pass_) return;
    midi_in_pass_ = true;
    begin_midi_pass();
    const double started = steady_ms();
    const int depth = static_cast<int>(midi_queue_.size());
    if (depth > midi_peak_queue_length) midi_peak_queue_length = depth;
    midi_dropped_count = midi_queue_.dropped();
    int handled = 0;
    MidiMessage message;
    while (handled < PASS_LIMIT && midi_queue_.take(message)) {
        ++handled;
        try {
            handle_midi_message(message);
        } catch (const std::exception& e) {
            status_.set(std::string("MIDI processing error: ") + e.what());
        } catch (...) {
            status_.set("MIDI processing error: unknown error");
        }
    }
    midi_last_batch_size = handled;
    try {
        flush_midi_pass_views();
    } catch (const std::exception& e) {
        // The monitor and the table are views; a failing one must not stop the pump.
        log_failure("showing the MIDI pass", e.what());
    }
    try {
        end_midi_pass();
    } catch (const std::exception& e) {
        status_.set(std::string("MIDI processing error: ") + e.what());
    } catch (...) {
        status_.set("MIDI processing error: unknown error");
    }
    midi_in_pass_ = false;
    midi_last_pass_ms = steady_ms() - started;
    if (midi_last_pass_ms > midi_longest_pass_ms) midi_longest_pass_ms = midi_last_pass_ms;
    try {
        if (handled > 0) midi_pass_finished.emit();
    } catch (const std::exception& e) {
        status_.set(std::string("MIDI processing error: ") + e.what());
    } catch (...) {
        status_.set("MIDI processing error: unknown error");
    }
    if (!midi_in_port) return;
    schedule_midi_pump(handled >= PASS_LIMIT ? FULL_PASS_DELAY_MS
                       : handled > 0         ? PARTIAL_PASS_DELAY_MS
                                             : IDLE_PASS_DELAY_MS);
}

void MidiControl::flush_midi_pass_views() {
    if (!midi_pass_lines_.empty()) {
        std::vector<std::string> lines;
        lines.swap(midi_pass_lines_);
        if (append_midi_monitor_lines) append_midi_monitor_lines(lines);
    }
    if (!midi_pass_highlight_.empty()) {
        std::string key;
        key.swap(midi_pass_highlight_);
        if (highlight_midi_mapping) highlight_midi_mapping(key);
    }
}

}  // namespace orvane
