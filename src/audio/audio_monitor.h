#pragma once
// The audio input, its analysis settings and the levels it publishes. Blocks are
// analysed on the audio layer's thread; everything else runs on the interface thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/block_analysis.h"
#include "core/constants.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "core/signal.h"

namespace orvane {

class AudioMonitor {
public:
    AudioMonitor(Scheduler& scheduler, Observable<std::string>& status);
    ~AudioMonitor();
    AudioMonitor(const AudioMonitor&) = delete;
    AudioMonitor& operator=(const AudioMonitor&) = delete;

    // Replaces the audio layer (tests); an open stream is stopped first. Without a call
    // the real layer is loaded on first use.
    void use_backend(std::unique_ptr<AudioBackend> backend);

    // "Default", then "{index}: {name}" for every device with inputs, in the layer's
    // order; the entries gathered so far when listing fails part-way.
    std::vector<std::string> audio_input_device_names();

    // True when a stream is open afterwards; returns at once while one is open.
    bool start_audio_peak_monitor();
    void stop_audio_peak_monitor();
    bool audio_stream_open() const { return stream_ != nullptr; }
    // Auto-calibration is listening: closing the stream now would freeze what it reads.
    bool calibrating() const { return !calibration_timers_.empty(); }

    double read_audio_peak_latest();
    // The largest full level since the last call, then starts a new hold at 0.
    double read_and_reset_audio_peak();
    double read_audio_peak_band_latest(std::string_view band);

    // Listens for duration_ms and sets the gain and the playlist's peak threshold from
    // what it heard. on_done runs exactly once, whatever happens.
    void auto_calibrate_audio(int duration_ms = 2000, std::function<void()> on_done = {});

    // The device a device text selects: the number before the first ":", or the
    // layer's default input (nullopt) for "Default", no ":" or no number there.
    static std::optional<int> device_index_for(std::string_view device_text);

    Observable<std::string> preview_playlist_audio_input{std::string(SOUND_INSTALL_DEFAULTS.audio_input)};
    Observable<double> master_audio_gain{SOUND_INSTALL_DEFAULTS.master_gain};
    Observable<double> preview_playlist_audio_gain{SOUND_INSTALL_DEFAULTS.gain};
    Observable<int> preview_playlist_audio_attack_ms{SOUND_INSTALL_DEFAULTS.attack_ms};
    Observable<int> preview_playlist_audio_release_ms{SOUND_INSTALL_DEFAULTS.release_ms};
    Observable<double> preview_playlist_audio_hysteresis{SOUND_INSTALL_DEFAULTS.hysteresis};
    Observable<double> preview_playlist_audio_curve{SOUND_INSTALL_DEFAULTS.curve};
    Observable<int> preview_playlist_audio_low_mid_hz{SOUND_INSTALL_DEFAULTS.low_mid_hz};
    Observable<int> preview_playlist_audio_mid_high_hz{SOUND_INSTALL_DEFAULTS.mid_high_hz};

    TimerId audio_reopen_after_id = 0;

    void _on_audio_input_changed();
    void _restart_audio_peak_monitor();

    // Auto-calibration found a peak threshold for the playlist's sound mode.
    Signal<double> calibrated_threshold;

private:
    // The analysis settings as the audio thread reads them, mirrored from the
    // observables on every write.
    struct SharedSettings {
        std::atomic<double> gain{SOUND_INSTALL_DEFAULTS.gain};
        std::atomic<double> master_gain{SOUND_INSTALL_DEFAULTS.master_gain};
        std::atomic<double> curve{SOUND_INSTALL_DEFAULTS.curve};
        std::atomic<double> attack_ms{static_cast<double>(SOUND_INSTALL_DEFAULTS.attack_ms)};
        std::atomic<double> release_ms{static_cast<double>(SOUND_INSTALL_DEFAULTS.release_ms)};
        std::atomic<double> low_mid_hz{static_cast<double>(SOUND_INSTALL_DEFAULTS.low_mid_hz)};
        std::atomic<double> mid_high_hz{static_cast<double>(SOUND_INSTALL_DEFAULTS.mid_high_hz)};
        AnalysisSettings load() const;
    };
    // What the callback publishes, guarded by level_lock_.
    struct Published {
        double peak_hold = 0.0;
        double latest_full = 0.0;
        BandLevels bands;
    };
    struct Calibration;

    AudioBackend* backend();
    std::string selected_input_text() const;
    void on_block(std::span<const float> block);
    void calibration_tick(const std::shared_ptr<Calibration>& run);
    void finish_calibration(const std::shared_ptr<Calibration>& run);

    Scheduler& scheduler_;
    Observable<std::string>& status_;
    std::unique_ptr<AudioBackend> backend_;
    bool backend_loaded_ = false;
    SharedSettings shared_;

    std::mutex level_lock_;
    Published published_;

    // Touched only by the callback (and by nobody while no stream runs).
    BandLevels envelope_;
    AnalysisWorkspace workspace_;

    std::unique_ptr<AudioInputStream> stream_;
    std::set<TimerId> calibration_timers_;
};

}  // namespace orvane
