#include "audio/audio_monitor.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "audio/sound_settings.h"
#include "core/guarded.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

constexpr double REOPEN_DELAY_MS = 150.0;
constexpr double CALIBRATION_SPACING_MS = 40.0;
constexpr int MIN_CALIBRATION_MS = 500;

// Halves go to the even neighbour, as the percentile positions are defined.
long nearest_half_even(double x) {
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
    return std::string(buffer, result.ptr);
}

// Rounded to decimals on the exact binary value, ties to even.
double rounded(double value, int decimals) {
    const std::string text = fixed(value, decimals);
    double out = value;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

}  // namespace

struct AudioMonitor::Calibration {
    std::function<void()> on_done;
    double start_ms = 0.0;
    double listen_ms = 0.0;
    std::vector<double> samples;
    TimerId timer = 0;
    bool done = false;
};

AudioMonitor::AudioMonitor(Scheduler& scheduler, Observable<std::string>& status)
    : scheduler_(scheduler), status_(status) {
    auto mirror = [](std::atomic<double>& target) {
        return [&target](const auto& value) { target.store(static_cast<double>(value), std::memory_order_relaxed); };
    };
    preview_playlist_audio_gain.watch(mirror(shared_.gain));
    master_audio_gain.watch(mirror(shared_.master_gain));
    preview_playlist_audio_curve.watch(mirror(shared_.curve));
    preview_playlist_audio_attack_ms.watch(mirror(shared_.attack_ms));
    preview_playlist_audio_release_ms.watch(mirror(shared_.release_ms));
    preview_playlist_audio_low_mid_hz.watch(mirror(shared_.low_mid_hz));
    preview_playlist_audio_mid_high_hz.watch(mirror(shared_.mid_high_hz));
    preview_playlist_audio_input.watch([this](const std::string&) { _on_audio_input_changed(); });
}

AudioMonitor::~AudioMonitor() {
    // The callback uses this object: no block may arrive once it is gone.
    stream_.reset();
    if (audio_reopen_after_id) scheduler_.cancel(audio_reopen_after_id);
    for (TimerId id : calibration_timers_) scheduler_.cancel(id);
}

AnalysisSettings AudioMonitor::SharedSettings::load() const {
    constexpr auto relaxed = std::memory_order_relaxed;
    return {gain.load(relaxed),       master_gain.load(relaxed), curve.load(relaxed),      attack_ms.load(relaxed),
            release_ms.load(relaxed), low_mid_hz.load(relaxed),  mid_high_hz.load(relaxed)};
}

void AudioMonitor::use_backend(std::unique_ptr<AudioBackend> backend) {
    stop_audio_peak_monitor();
    backend_ = std::move(backend);
    backend_loaded_ = true;
}

AudioBackend* AudioMonitor::backend() {
    if (!backend_loaded_) {
        backend_loaded_ = true;
        try {
            backend_ = make_portaudio_backend();
        } catch (const std::exception& e) {
            log_failure("loading the audio layer", e.what());
            backend_.reset();
        }
    }
    return backend_.get();
}

std::vector<std::string> AudioMonitor::audio_input_device_names() {
    std::vector<std::string> names{"Default"};
    try {
        AudioBackend* layer = backend();
        if (!layer || !layer->available()) return names;
        layer->list_devices([&](const AudioDeviceInfo& device) {
            if (device.max_input_channels > 0) names.push_back(std::to_string(device.index) + ": " + device.name);
        });
    } catch (const std::exception& e) {
        // The devices listed before the failure stay offered.
        log_failure("listing the audio inputs", e.what());
    }
    return names;
}

std::optional<int> AudioMonitor::device_index_for(std::string_view device_text) {
    const std::string text = trimmed_text(device_text);
    if (text.empty() || text == "Default") return std::nullopt;
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string digits = trimmed_text(std::string_view(text).substr(0, colon));
    std::string_view number = digits;
    if (number.size() > 1 && number[0] == '+' && number[1] != '-') number.remove_prefix(1);
    long long index = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), index);
    if (number.empty() || result.ptr != number.data() + number.size()) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range || index < INT_MIN || index > INT_MAX) return -1;  // no such device
    return static_cast<int>(index);
}

std::string AudioMonitor::selected_input_text() const {
    const std::string text = trimmed_text(preview_playlist_audio_input.get());
    return text.empty() ? std::string("Default") : text;
}

bool AudioMonitor::start_audio_peak_monitor() {
    if (stream_) return true;
    try {
        AudioBackend* layer = backend();
        if (!layer || !layer->available()) return false;
        const std::optional<int> device = device_index_for(selected_input_text());
        std::unique_ptr<AudioInputStream> opened =
            layer->open_input(device, [this](std::span<const float> block) { on_block(block); });
        if (!opened) return false;
        {
            std::lock_guard lock(level_lock_);
            published_.peak_hold = 0.0;
            published_.latest_full = 0.0;
        }
        stream_ = std::move(opened);
        return true;
    } catch (const std::exception& e) {
        // The callers tell the operator that no input could be opened.
        log_failure("opening the audio input", e.what());
        return false;
    }
}

void AudioMonitor::stop_audio_peak_monitor() {
    if (audio_reopen_after_id) scheduler_.cancel(audio_reopen_after_id);
    audio_reopen_after_id = 0;
    std::unique_ptr<AudioInputStream> stream = std::move(stream_);
    if (!stream) return;
    try {
        stream->stop();
    } catch (const std::exception& e) {
        log_failure("stopping the audio input", e.what());
    }
    // Released whether or not it stopped: a destructor does not throw.
    stream.reset();
}

void AudioMonitor::on_block(std::span<const float> block) {
    try {
        const BandLevels next = analyse_block(block, shared_.load(), envelope_, workspace_);
        envelope_ = next;
        std::lock_guard lock(level_lock_);
        published_.peak_hold = std::max(published_.peak_hold, next.full);
        published_.latest_full = next.full;
        published_.bands = next;
    } catch (const std::exception& e) {
        // The audio layer's thread: the log, never the status line.
        log_failure("analysing an audio block", e.what());
    }
}

double AudioMonitor::read_audio_peak_latest() {
    std::lock_guard lock(level_lock_);
    return published_.latest_full;
}

double AudioMonitor::read_and_reset_audio_peak() {
    std::lock_guard lock(level_lock_);
    const double hold = published_.peak_hold;
    published_.peak_hold = 0.0;
    return hold;
}

double AudioMonitor::read_audio_peak_band_latest(std::string_view band) {
    BandLevels bands;
    {
        std::lock_guard lock(level_lock_);
        bands = published_.bands;
    }
    return band_level(bands, band);
}

void AudioMonitor::_on_audio_input_changed() {
    if (!stream_) return;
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
    stop_audio_peak_monitor();
    if (start_audio_peak_monitor()) {
        status_.set("Audio input applied: " + selected_input_text());
    } else {
        status_.set("Audio input change failed. Check selected input device.");
    }
}

void AudioMonitor::auto_calibrate_audio(int duration_ms, std::function<void()> on_done) {
    auto run = std::make_shared<Calibration>();
    run->on_done = std::move(on_done);
    try {
        AudioBackend* layer = backend();
        if (!layer || !layer->available()) {
            status_.set("Auto calibrate unavailable. Install PortAudio (package libportaudio2) for audio input.");
        } else if (!start_audio_peak_monitor()) {
            status_.set("Auto calibrate failed: no audio input available.");
        } else {
            status_.set("Listening for audio calibration... make some music/noise now.");
            run->start_ms = scheduler_.monotonic_ms();
            run->listen_ms = std::max(MIN_CALIBRATION_MS, duration_ms);
            calibration_tick(run);
            return;
        }
    } catch (const std::exception& e) {
        status_.set(std::string("Auto calibrate failed: ") + e.what());
    }
    finish_calibration(run);
}

void AudioMonitor::calibration_tick(const std::shared_ptr<Calibration>& run) {
    calibration_timers_.erase(run->timer);
    run->timer = 0;
    try {
        run->samples.push_back(std::clamp(read_audio_peak_latest(), 0.0, 1.0));
        if (scheduler_.monotonic_ms() - run->start_ms < run->listen_ms) {
            run->timer = scheduler_.after(CALIBRATION_SPACING_MS, [this, run] { calibration_tick(run); });
            calibration_timers_.insert(run->timer);
            return;
        }
        std::vector<double>& samples = run->samples;
        if (samples.empty()) {
            status_.set("Auto calibrate failed: no audio samples.");
        } else {
            std::sort(samples.begin(), samples.end());
            const long last = static_cast<long>(samples.size()) - 1;
            auto at = [&](double share) {
                const long position = nearest_half_even(static_cast<double>(samples.size()) * share);
                return samples[static_cast<std::size_t>(std::clamp(position, 0L, last))];
            };
            const double p75 = at(0.75);
            const double p95 = at(0.95);
            const double gain = rounded(limit(0.85 / std::max(0.01, std::max(0.25, p95)), AUDIO_GAIN_RANGE), 2);
            const double threshold = rounded(std::clamp(p75 * 1.15, 0.02, 0.95), 3);
            preview_playlist_audio_gain.set(gain);
            calibrated_threshold.emit(threshold);
            status_.set("Auto calibrated: gain " + fixed(gain, 2) + ", threshold " + fixed(threshold, 3));
        }
    } catch (const std::exception& e) {
        status_.set(std::string("Auto calibrate failed: ") + e.what());
    }
    finish_calibration(run);
}

void AudioMonitor::finish_calibration(const std::shared_ptr<Calibration>& run) {
    if (run->done) return;
    run->done = true;
    if (!run->on_done) return;
    try {
        run->on_done();
    } catch (const std::exception& e) {
        log_failure("ending the calibration", e.what());
    }
}

}  // namespace orvane
