/*
 * Keeps one audio input open while it is wanted, publishes its levels and calibrates the gain from
 * them. Interface-thread methods move phase_ and queue jobs; a job alone talks to the layer, on
 * the device thread, and sends its result back through from_device. Opening runs from request_open
 * to apply_open, and a failure or a loss leads to schedule_retry, which comes round to
 * request_open again. The request number ties these steps together: a result carrying an older
 * number is dropped and its stream closed. Jobs capture the shared objects they need, so one that
 * is still running can outlast the monitor.
 */
#include "audio/audio_monitor.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "audio/input_choice.h"
#include "audio/sound_settings.h"
#include "core/device_thread.h"
#include "core/guarded.h"
#include "core/text.h"

namespace orvane {
namespace {

// Each further change of input within this time starts the wait afresh, so a run of quick changes
// reopens the device once.
constexpr double REOPEN_DELAY_MS = 150.0;
// A missing input is looked for again soon, then once a second: a device that returns
// opens within two seconds, and no device is asked twenty times a second.
constexpr double FIRST_RETRY_MS = 250.0;
constexpr double RETRY_MS = 1000.0;
// A default calibration of 2000 ms takes 51 readings when the timers are punctual: one at once,
// then one every 40 ms.
constexpr double CALIBRATION_SPACING_MS = 40.0;
// A shorter request is raised to this, which still leaves about a dozen readings to take
// percentiles from.
constexpr int MIN_CALIBRATION_MS = 500;

// Halves go to the even neighbour, as the percentile positions are defined.
long nearest_half_even(double x) {
    // 2.5 has a whole part of 2, which is even, so it stays 2; 3.5 has 3, which is odd, so it
    // becomes 4.
    const double low = std::floor(x);
    const double diff = x - low;
    auto whole = static_cast<long>(low);
    if (diff > 0.5 || (diff == 0.5 && whole % 2 != 0)) ++whole;
    return whole;
}

// Fixed-point text, independent of the process locale (Qt sets it from the user's).
std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the end of the text must come from result.ptr.
    return std::string(buffer, result.ptr);
}

// Rounded to decimals on the exact binary value, ties to even.
double rounded(double value, int decimals) {
    // Going through the text makes the number that is set the same one the status line prints:
    // 2.8333 becomes "2.83" and then 2.83.
    const std::string text = fixed(value, decimals);
    // Starts as the input, so text that does not parse leaves the value unrounded.
    double out = value;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

}  // namespace

// One listening run. The closure of the pending timer holds it between ticks, and overlapping runs
// each gather samples of their own.
struct AudioMonitor::Calibration {
    std::function<void()> on_done;
    double start_ms = 0.0;
    double listen_ms = 0.0;
    std::vector<double> samples;
    TimerId timer = 0;
    // Set by finish_calibration before it calls on_done, so a second finish does nothing.
    bool done = false;
};

// What the device thread's jobs share with the interface thread: the layer, and the way
// back to the interface, which is cut when the monitor goes.
struct AudioMonitor::DeviceSide {
    std::mutex lock;
    Scheduler* scheduler = nullptr;  // guarded by lock
    // Written in the constructor before the device thread exists and not changed after, so it is
    // read without the lock.
    bool inline_jobs = false;
    // The device thread's own from here on.
    std::shared_ptr<AudioBackend> backend;
    bool loaded = false;

    AudioBackend* layer() {
        if (!loaded) {
            // Set before the attempt: a layer that failed to load is not tried again, and later
            // calls return null straight away.
            loaded = true;
            try {
                backend = make_system_audio_backend();
            } catch (const std::exception& e) {
                log_failure("loading the audio layer", e.what());
                backend.reset();
            }
        }
        return backend.get();
    }

    // Runs fn on the interface thread, unless the monitor is gone. A job's own result
    // under virtual time runs at once; what another thread tells is always posted.
    void deliver(std::function<void()> fn, bool from_any_thread) {
        if (inline_jobs && !from_any_thread) {
            fn();
            return;
        }
        // Held across the post as well as the test. The destructor clears the pointer under the
        // same lock, so it cannot cut the way back between the two.
        std::lock_guard guard(lock);
        if (scheduler) scheduler->post(std::move(fn));
    }

    // The devices with what a listing found, the entries before a failure kept.
    std::vector<AudioDeviceInfo> list(AudioBackend& layer) {
        // Declared outside the try so that a throw part-way still returns the devices already
        // visited.
        std::vector<AudioDeviceInfo> devices;
        try {
            layer.list_devices([&](const AudioDeviceInfo& device) { devices.push_back(device); });
        } catch (const std::exception& e) {
            log_failure("listing the audio inputs", e.what());
        }
        return devices;
    }
};

// What an opening job brings back to apply_open. The outcome starts as failed, so a throw before
// anything is decided already reads as a failure.
struct AudioMonitor::OpenResult {
    // apply_open tells success by the stream itself and looks here only to tell unavailable, where
    // no devices could be listed, from the rest.
    enum class Outcome { opened, missing, failed, unavailable };
    Outcome outcome = Outcome::failed;
    std::shared_ptr<AudioInputStream> stream;
    std::uint64_t stream_number = 0;
    std::vector<AudioDeviceInfo> devices;
};

namespace {

// Leaves out devices without input channels, which devices_ still holds, so a position in this
// list is not a position in that one.
std::vector<std::string> names_of(const std::vector<AudioDeviceInfo>& devices) {
    std::vector<std::string> names{"Default"};
    for (const AudioDeviceInfo& device : devices) {
        if (device.max_input_channels > 0) names.push_back(input_text(device));
    }
    return names;
}

// A stream is stopped and released on the device thread; a dead one is let go there.
void release_stream(std::shared_ptr<AudioInputStream>& stream) {
    try {
        stream->stop();
    } catch (const std::exception& e) {
        log_failure("stopping the audio input", e.what());
    }
    // Outside the try, so a stream whose stop throws is released all the same, on the device
    // thread.
    stream.reset();
}

}  // namespace

AudioMonitor::AudioMonitor(Scheduler& scheduler, Observable<std::string>& status)
    : scheduler_(scheduler), status_(status), device_(std::make_shared<DeviceSide>()) {
    // The side must be filled in before the device thread is made, since the thread is told there
    // whether to run its jobs inline.
    device_->scheduler = &scheduler;
    device_->inline_jobs = scheduler.virtual_time();
    thread_ = std::make_unique<DeviceThread>(device_->inline_jobs);
    // The levels receive a bare pointer to this bell, so the destructor takes it back before the
    // bell is destroyed.
    bell_ = scheduler.make_doorbell([this] { level_crossed.emit(); });
    levels_->set_bell(bell_.get());
    // Copies a setting into an atomic that the audio thread can read without a lock. Relaxed order
    // is enough because each value stands alone; a block may see a new gain with the old curve.
    auto mirror = [](std::atomic<double>& target) {
        return [&target](const auto& value) { target.store(static_cast<double>(value), std::memory_order_relaxed); };
    };
    preview_playlist_audio_gain.watch(mirror(settings_->gain));
    master_audio_gain.watch(mirror(settings_->master_gain));
    preview_playlist_audio_curve.watch(mirror(settings_->curve));
    preview_playlist_audio_attack_ms.watch(mirror(settings_->attack_ms));
    preview_playlist_audio_release_ms.watch(mirror(settings_->release_ms));
    preview_playlist_audio_low_mid_hz.watch(mirror(settings_->low_mid_hz));
    preview_playlist_audio_mid_high_hz.watch(mirror(settings_->mid_high_hz));
    // The input is no analysis setting: changing it has to reopen the stream, so it gets a handler
    // instead of a mirror.
    preview_playlist_audio_input.watch([this](const std::string&) { _on_audio_input_changed(); });
}

AudioMonitor::~AudioMonitor() {
    // A stream the layer could not stop may still publish: it rings no more from here.
    levels_->set_bell(nullptr);
    // Results already posted but not yet run hold a weak pointer to this and do nothing once it is
    // gone. Clearing the scheduler below stops later ones from being posted.
    alive_.reset();
    {
        std::lock_guard guard(device_->lock);
        device_->scheduler = nullptr;
    }
    for (TimerId id : {audio_reopen_after_id, retry_after_id_}) {
        if (id) scheduler_.cancel(id);
    }
    // Each pending tick captures this, so none may fire after the destructor.
    for (TimerId id : calibration_timers_) scheduler_.cancel(id);
    // Needs the device thread to queue the release on, so the thread goes after it.
    close_stream();
    thread_.reset();
}

void AudioMonitor::use_backend(std::unique_ptr<AudioBackend> backend) {
    // Queues the release of an open stream ahead of the job that swaps the layer under it.
    stop_audio_peak_monitor();
    backend_given_ = true;
    std::shared_ptr<AudioBackend> layer = std::move(backend);
    thread_->run([side = device_, layer] {
        side->backend = layer;
        side->loaded = true;
    });
}

// Static, and handed the side and the weak pointer, because a job may finish after the monitor is
// gone. The jobs capture this but use it only inside fn.
void AudioMonitor::from_device(const std::shared_ptr<DeviceSide>& side, const std::weak_ptr<bool>& alive,
                               std::function<void()> fn, bool from_any_thread) {
    side->deliver(
        [alive, fn = std::move(fn)] {
            // Tested on the interface thread, where the monitor is also destroyed, so it cannot
            // vanish between the test and the call.
            if (alive.lock()) fn();
        },
        from_any_thread);
}

std::vector<std::string> AudioMonitor::audio_input_device_names() {
    // Inline jobs deliver at once, so names_ is already renewed when the next line returns it.
    if (thread_->inline_jobs()) refresh_audio_inputs();
    return names_;
}

// With no usable layer an empty listing is still applied and inputs_listed still emitted, so a
// listener is not left waiting; the names shrink to "Default". The listing is applied before the
// signal, so listeners read the new names.
void AudioMonitor::refresh_audio_inputs() {
    thread_->run([this, side = device_, alive = std::weak_ptr<bool>(alive_)] {
        AudioBackend* layer = side->layer();
        const bool ok = layer && layer->available();
        std::vector<AudioDeviceInfo> devices;
        if (ok) {
            layer->refresh();
            devices = side->list(*layer);
        }
        from_device(side, alive, [this, devices = std::move(devices), ok] {
            apply_listing(devices, ok);
            inputs_listed.emit();
        });
    });
}

// Used by a refresh, the start-up check and each open result that is still current, so the names,
// the devices and the missing flag change together. A text without a device number, such as
// "Default", leaves the flag as it was.
void AudioMonitor::apply_listing(const std::vector<AudioDeviceInfo>& devices, bool layer_ok) {
    layer_unavailable_ = !layer_ok;
    devices_ = devices;
    names_ = names_of(devices);
    const std::string text = selected_input_text();
    // The default input is missing only when it would not open.
    if (input_text_index(text)) input_missing_ = !resolve_input(text, devices_).found;
}

void AudioMonitor::check_configured_input() {
    // Under virtual time only a layer a test gave is asked.
    if (thread_->inline_jobs() && !backend_given_) return;
    thread_->run([this, side = device_, alive = std::weak_ptr<bool>(alive_)] {
        AudioBackend* layer = side->layer();
        const bool ok = layer && layer->available();
        std::vector<AudioDeviceInfo> devices = ok ? side->list(*layer) : std::vector<AudioDeviceInfo>();
        from_device(side, alive, [this, devices = std::move(devices), ok] {
            apply_listing(devices, ok);
            if (!ok || !input_missing_) return;
            // Makes the state read "Lost" instead of "Missing", and makes a later successful open
            // report that the input is back.
            was_lost_ = true;
            report("Audio input not found: " + selected_input_text());
        });
    });
}

std::string AudioMonitor::input_state_text() const {
    switch (phase_) {
        case Phase::open:
            // The text noted when the stream was taken over, not the current choice: during the
            // delay after a change the old input is still the one listening.
            return "Listening: " + stream_text_;
        case Phase::opening:
            return "Opening: " + selected_input_text();
        case Phase::missing:
            return (was_lost_ ? "Lost: " : "Missing: ") + selected_input_text();
        case Phase::closed:
            break;
    }
    return "Closed";
}

// Losses, returns and missing devices go to stderr too. Results of the operator's own change are
// set on the status alone.
void AudioMonitor::report(const std::string& text) {
    status_.set(text);
    std::fprintf(stderr, "orvane: %s\n", text.c_str());
}

std::optional<int> AudioMonitor::device_index_for(std::string_view device_text) {
    return input_text_index(device_text);
}

std::string AudioMonitor::selected_input_text() const {
    const std::string text = trimmed_text(preview_playlist_audio_input.get());
    // A blank setting means the default input, so the other methods never meet an empty text.
    return text.empty() ? std::string("Default") : text;
}

bool AudioMonitor::start_audio_peak_monitor() {
    wanted_ = true;
    // Repeated calls do nothing more while an open is under way, and while the input is missing
    // the retry timer keeps its own pace.
    if (phase_ == Phase::closed) request_open(false);
    // With inline jobs the request above has already been answered, so phase_ may be open or
    // missing by now; otherwise it is still opening and the result comes later.
    return phase_ == Phase::open || phase_ == Phase::opening;
}

// Cuts the wait for the next retry short. A closed input is left to start_audio_peak_monitor,
// which the calibration calls straight after.
void AudioMonitor::open_now() {
    wanted_ = true;
    if (phase_ != Phase::missing) return;
    if (retry_after_id_) scheduler_.cancel(retry_after_id_);
    // Must be zeroed along with the cancel, because schedule_retry arms nothing while an id is
    // set.
    retry_after_id_ = 0;
    request_open(false);
}

void AudioMonitor::request_open(bool after_change) {
    // Any later request, stop or restart raises the number again, which is how apply_open knows
    // that this result is out of date.
    const std::uint64_t request = ++request_;
    phase_ = Phase::opening;
    open_after_change_ = after_change;
    // A delay above 0 means an earlier attempt failed or the stream was lost, so the layer must
    // forget its old findings before listing. This and the input text are read here because the
    // job may not touch the monitor's members.
    const bool look_again = retry_delay_ms_ > 0;
    thread_->run([this, side = device_, alive = std::weak_ptr<bool>(alive_), settings = settings_, levels = levels_,
                  request, look_again, text = selected_input_text()] {
        OpenResult result;
        try {
            AudioBackend* layer = side->layer();
            if (!layer || !layer->available()) {
                result.outcome = OpenResult::Outcome::unavailable;
            } else {
                if (look_again) layer->refresh();
                result.devices = side->list(*layer);
                const InputChoice device = resolve_input(text, result.devices);
                // Already failed before open_input is called, so a throw from it needs no handling
                // of its own.
                result.outcome = device.found ? OpenResult::Outcome::failed : OpenResult::Outcome::missing;
                if (device.found) {
                    // Taken before the open because blocks may arrive before open_input returns,
                    // and the analysis needs its number from the first one.
                    result.stream_number = levels->begin_stream();
                    auto analysis = std::make_shared<StreamAnalysis>(settings, levels, result.stream_number);
                    result.stream = layer->open_input(
                        device.device,
                        [analysis](std::span<const float> block, double rate) { analysis->on_block(block, rate); },
                        [this, side, alive, request] {
                            from_device(
                                side, alive, [this, request] { on_stream_lost(request); }, true);
                        });
                    // Without a stream the outcome stays failed and the number begun above is
                    // ended again.
                    if (result.stream)
                        result.outcome = OpenResult::Outcome::opened;
                    else
                        levels->end_stream(result.stream_number);
                }
            }
        } catch (const std::exception& e) {
            // The callers tell the operator that no input could be opened.
            log_failure("opening the audio input", e.what());
        }
        // Outside the try, so a failed attempt reports as well; otherwise phase_ would stay at
        // opening and no retry would be armed.
        from_device(side, alive,
                    [this, request, result = std::move(result)]() mutable { apply_open(request, result); });
    });
}

void AudioMonitor::apply_open(std::uint64_t request, OpenResult& result) {
    // phase_ is left alone here, since it belongs to whatever replaced this request.
    if (request != request_ || !wanted_) {
        // Asked for no more: what opened meanwhile is closed again.
        if (result.stream) {
            levels_->end_stream(result.stream_number);
            thread_->run([stream = std::move(result.stream)]() mutable { release_stream(stream); });
        }
        return;
    }
    const bool listed = result.outcome != OpenResult::Outcome::unavailable;
    // Comes before the stream is looked at, because what happened to the open overrides the
    // missing flag the listing sets.
    apply_listing(result.devices, listed);
    const std::string text = selected_input_text();
    if (result.stream) {
        phase_ = Phase::open;
        stream_ = std::move(result.stream);
        stream_number_ = result.stream_number;
        stream_request_ = request;
        stream_text_ = text;
        input_missing_ = false;
        retry_delay_ms_ = 0;
        // A returning device takes precedence over a change. After a change was_lost_ is false, as
        // the restart cleared it, so the other message is shown.
        if (was_lost_) {
            report("Audio input back: " + text);
        } else if (open_after_change_) {
            status_.set("Audio input applied: " + text);
        }
        was_lost_ = false;
        return;
    }
    phase_ = Phase::missing;
    // This also covers the default input, which apply_listing passes over: it counts as missing
    // once it would not open.
    if (listed) input_missing_ = true;
    // Retries ask with after_change false, so a device that stays away does not repeat this
    // message every second.
    if (open_after_change_) status_.set("Audio input change failed. Check selected input device.");
    schedule_retry();
}

void AudioMonitor::on_stream_lost(std::uint64_t request) {
    // Ignores news of a stream that is no longer the current one: if request 4's stream dies after
    // request 6 has opened, nothing happens.
    if (!stream_ || request != stream_request_) return;
    report("Audio input lost: " + stream_text_);
    close_stream();
    phase_ = Phase::missing;
    was_lost_ = true;
    input_missing_ = true;
    // Starts the waits over, so the first look comes after 250 ms.
    retry_delay_ms_ = 0;
    schedule_retry();
}

void AudioMonitor::schedule_retry() {
    // One timer at a time, and none once the input is no longer wanted.
    if (retry_after_id_ || !wanted_) return;
    // From 0 the waits run 250, 500, 1000 and then stay at 1000 ms. The delay also tells
    // request_open that this is another look.
    retry_delay_ms_ = std::clamp(retry_delay_ms_ * 2.0, FIRST_RETRY_MS, RETRY_MS);
    retry_after_id_ = scheduler_.after(retry_delay_ms_, [this] {
        // Cleared before the request, which with inline jobs may fail and call schedule_retry
        // within this very callback.
        retry_after_id_ = 0;
        if (wanted_ && phase_ == Phase::missing) request_open(false);
    });
}

// Leaves phase_ to the callers, which go on to different phases. A second call finds no stream and
// does nothing.
void AudioMonitor::close_stream() {
    if (!stream_) return;
    // Ended here at once, while the stream itself stops later on the device thread.
    levels_->end_stream(stream_number_);
    thread_->run([stream = std::move(stream_)]() mutable { release_stream(stream); });
    stream_.reset();
}

void AudioMonitor::stop_audio_peak_monitor() {
    wanted_ = false;
    // Walks over pointers so that the ids are zeroed as well as cancelled; a stale retry id would
    // block every later retry.
    for (TimerId* id : {&audio_reopen_after_id, &retry_after_id_}) {
        if (*id) scheduler_.cancel(*id);
        *id = 0;
    }
    ++request_;  // an open under way is closed again when it reports
    close_stream();
    phase_ = Phase::closed;
    retry_delay_ms_ = 0;
}

double AudioMonitor::read_audio_peak_latest() {
    return levels_->read().latest_full;
}

double AudioMonitor::read_and_reset_audio_peak() {
    return levels_->take_peak_hold();
}

double AudioMonitor::read_audio_peak_band_latest(std::string_view band) {
    // A band name other than low, mid or high gives the full level.
    return band_level(levels_->read().bands, band);
}

void AudioMonitor::_on_audio_input_changed() {
    if (input_text_index(selected_input_text())) {
        // Judged by the last listing, so the answer needs no device. An empty list proves nothing,
        // and the input is then not called missing.
        input_missing_ = !devices_.empty() && !resolve_input(selected_input_text(), devices_).found;
    } else {
        input_missing_ = false;
    }
    if (!wanted_) return;
    if (phase_ == Phase::missing) {
        // A new choice while the last one is missing is tried at once.
        _restart_audio_peak_monitor();
        return;
    }
    // The old stream keeps running until the delay is over; only the last change of a quick run
    // gets to reopen.
    if (audio_reopen_after_id) scheduler_.cancel(audio_reopen_after_id);
    audio_reopen_after_id = scheduler_.after(REOPEN_DELAY_MS, [this] {
        audio_reopen_after_id = 0;
        try {
            _restart_audio_peak_monitor();
        } catch (const std::exception& e) {
            status_.set(std::string("Audio input restart failed: ") + e.what());
        }
    });
}

void AudioMonitor::_restart_audio_peak_monitor() {
    for (TimerId* id : {&audio_reopen_after_id, &retry_after_id_}) {
        if (*id) scheduler_.cancel(*id);
        *id = 0;
    }
    ++request_;
    // Queued before the new open, so the old stream's release is ahead of it on the device thread.
    close_stream();
    wanted_ = true;
    // Makes apply_open say that the new input was applied, not that the lost one is back.
    was_lost_ = false;
    retry_delay_ms_ = 0;
    request_open(true);
}

// Starts the input if needed, then reads the level at intervals through calibration_tick. Paths
// that cannot listen fall through to finish_calibration, so on_done may run before this returns.
void AudioMonitor::auto_calibrate_audio(int duration_ms, std::function<void()> on_done) {
    auto run = std::make_shared<Calibration>();
    run->on_done = std::move(on_done);
    try {
        // The operator asks now: a missing input is looked for at once.
        open_now();
        // Also true while the input is still opening, so the first readings may come before any
        // block has.
        if (!start_audio_peak_monitor()) {
            status_.set(layer_unavailable_
                            ? "Auto calibrate unavailable. Install PortAudio (package libportaudio2) for audio input."
                            : "Auto calibrate failed: no audio input available.");
        } else {
            status_.set("Listening for audio calibration... make some music/noise now.");
            run->start_ms = scheduler_.monotonic_ms();
            run->listen_ms = std::max(MIN_CALIBRATION_MS, duration_ms);
            // Takes the first reading at once. From here the last tick finishes the run, hence the
            // return.
            calibration_tick(run);
            return;
        }
    } catch (const std::exception& e) {
        status_.set(std::string("Auto calibrate failed: ") + e.what());
    }
    finish_calibration(run);
}

void AudioMonitor::calibration_tick(const std::shared_ptr<Calibration>& run) {
    // This timer has fired, so its id goes; the first call has id 0, which is not in the set.
    // calibrating() looks at this set.
    calibration_timers_.erase(run->timer);
    run->timer = 0;
    try {
        run->samples.push_back(std::clamp(read_audio_peak_latest(), 0.0, 1.0));
        // Ends by the clock and not by a count, so late timers mean fewer samples, not a longer
        // run.
        if (scheduler_.monotonic_ms() - run->start_ms < run->listen_ms) {
            run->timer = scheduler_.after(CALIBRATION_SPACING_MS, [this, run] { calibration_tick(run); });
            calibration_timers_.insert(run->timer);
            return;
        }
        std::vector<double>& samples = run->samples;
        if (samples.empty()) {
            status_.set("Auto calibrate failed: no audio samples.");
        } else {
            // Sorted so that a share of the count is a percentile.
            std::sort(samples.begin(), samples.end());
            const long last = static_cast<long>(samples.size()) - 1;
            auto at = [&](double share) {
                // With 51 samples, 0.75 gives 38.25 and position 38, and 0.95 gives 48.45 and
                // position 48. A single sample gives position 1, which the clamp brings back to 0.
                const long position = nearest_half_even(static_cast<double>(samples.size()) * share);
                return samples[static_cast<std::size_t>(std::clamp(position, 0L, last))];
            };
            const double p75 = at(0.75);
            const double p95 = at(0.95);
            // Aims the loud end of what was heard at 0.85: a p95 of 0.5 gives a gain of 1.7. Below
            // 0.25 the divisor stays at 0.25, so near silence asks for 3.4 at most.
            const double gain = rounded(limit(0.85 / std::max(0.01, std::max(0.25, p95)), AUDIO_GAIN_RANGE), 2);
            // Sits 15 percent above the level that three quarters of the readings stay under: a
            // p75 of 0.4 gives 0.46. Silence gives 0.02, and 0.9 would give 1.035 and is held at
            // 0.95.
            const double threshold = rounded(std::clamp(p75 * 1.15, 0.02, 0.95), 3);
            // The watcher set in the constructor passes this on to the running analysis.
            preview_playlist_audio_gain.set(gain);
            calibrated_threshold.emit(threshold);
            status_.set("Auto calibrated: gain " + fixed(gain, 2) + ", threshold " + fixed(threshold, 3));
        }
    } catch (const std::exception& e) {
        status_.set(std::string("Auto calibrate failed: ") + e.what());
    }
    // Reached after a result and after a failure alike, but not while another tick is due.
    finish_calibration(run);
}

void AudioMonitor::finish_calibration(const std::shared_ptr<Calibration>& run) {
    if (run->done) return;
    run->done = true;
    if (!run->on_done) return;
    // Keeps a throwing on_done from escaping into the timer callback or the caller.
    try {
        run->on_done();
    } catch (const std::exception& e) {
        log_failure("ending the calibration", e.what());
    }
}

}  // namespace orvane
