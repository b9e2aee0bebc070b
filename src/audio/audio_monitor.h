#pragma once
// The audio input, its analysis settings and the levels it publishes. Blocks are
// analysed on the audio layer's thread, devices listed, opened and closed on the device
// thread of the monitor's own; everything else runs on the interface thread.
#include <atomic>
#include <cstdint>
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
#include "audio/stream_analysis.h"
#include "core/constants.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "core/signal.h"

namespace orvane {

class DeviceThread;

class AudioMonitor {
public:
    AudioMonitor(Scheduler& scheduler, Observable<std::string>& status);
    ~AudioMonitor();
    AudioMonitor(const AudioMonitor&) = delete;
    AudioMonitor& operator=(const AudioMonitor&) = delete;

    // Replaces the audio layer (tests); an open stream is stopped first. Without a call
    // the real layer is loaded on first use, on the device thread.
    void use_backend(std::unique_ptr<AudioBackend> backend);

    // "Default", then "{index}: {name}" for every device with inputs, in the layer's
    // order; the entries gathered so far when listing fails part-way. As last listed
    // (under virtual time: listed now); never waits on a device.
    std::vector<std::string> audio_input_device_names();
    // As last listed, without listing.
    const std::vector<std::string>& listed_input_names() const { return names_; }
    // Lists what is there now, on the device thread; inputs_listed tells when it is done.
    void refresh_audio_inputs();
    Signal<> inputs_listed;
    // The stored input was not among the devices last listed (or failed to open).
    bool audio_input_missing() const { return input_missing_; }
    // For diagnostics: "Listening: {input}", "Opening: …", "Lost: …", "Missing: …" or
    // "Closed".
    std::string input_state_text() const;
    // Names a stored input that is not there (at start-up).
    void check_configured_input();

    // Asks for the input to be open. False when it is known not to open now (no layer,
    // the device missing: it is looked for again every second while wanted); true
    // while it is open or being opened. Never waits on the device.
    bool start_audio_peak_monitor();
    // Stops wanting the input; the stream is closed on the device thread.
    void stop_audio_peak_monitor();
    bool audio_stream_open() const { return stream_ != nullptr; }
    // Auto-calibration is listening: closing the stream now would freeze what it reads.
    bool calibrating() const { return !calibration_timers_.empty(); }

    double read_audio_peak_latest();
    // The largest full level since the last call, then starts a new hold at 0.
    double read_and_reset_audio_peak();
    double read_audio_peak_band_latest(std::string_view band);
    // level_crossed tells, on the interface thread, that a band's level crossed one it
    // is listened at, soon after the block that did it.
    void set_listen_levels(ListenLevels listen) { levels_->set_listen_levels(std::move(listen)); }
    Signal<> level_crossed;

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
    struct Calibration;
    struct DeviceSide;
    struct OpenResult;
    enum class Phase { closed, opening, open, missing };

    // Runs fn on the interface thread while the monitor lives; never touches it before.
    static void from_device(const std::shared_ptr<DeviceSide>& side, const std::weak_ptr<bool>& alive,
                            std::function<void()> fn, bool from_any_thread = false);
    std::string selected_input_text() const;
    void open_now();
    void request_open(bool after_change);
    void apply_open(std::uint64_t request, OpenResult& result);
    void on_stream_lost(std::uint64_t request);
    void schedule_retry();
    void close_stream();
    void apply_listing(const std::vector<AudioDeviceInfo>& devices, bool layer_ok);
    void report(const std::string& text);
    void calibration_tick(const std::shared_ptr<Calibration>& run);
    void finish_calibration(const std::shared_ptr<Calibration>& run);

    Scheduler& scheduler_;
    Observable<std::string>& status_;
    std::shared_ptr<SharedAnalysisSettings> settings_ = std::make_shared<SharedAnalysisSettings>();
    std::shared_ptr<PublishedLevels> levels_ = std::make_shared<PublishedLevels>();
    std::unique_ptr<Doorbell> bell_;
    // What the device thread's jobs use; outlives this object when a device holds them.
    std::shared_ptr<DeviceSide> device_;
    std::unique_ptr<DeviceThread> thread_;
    // Lets a posted result find this object gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    Phase phase_ = Phase::closed;
    bool wanted_ = false;
    bool input_missing_ = false;
    bool was_lost_ = false;
    bool open_after_change_ = false;
    bool layer_unavailable_ = false;
    bool backend_given_ = false;
    std::uint64_t request_ = 0;
    std::uint64_t stream_number_ = 0;
    std::uint64_t stream_request_ = 0;
    std::shared_ptr<AudioInputStream> stream_;
    std::string stream_text_;
    TimerId retry_after_id_ = 0;
    double retry_delay_ms_ = 0;
    std::vector<AudioDeviceInfo> devices_;
    std::vector<std::string> names_{"Default"};
    std::set<TimerId> calibration_timers_;
};

}  // namespace orvane
