#pragma once
// A JACK client of the tests' own that plays a sine into the program's audio input, and
// a bounded real-time wait for what the audio thread publishes.
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

namespace orvane::testing {

// Plays a sine of the chosen frequency and amplitude on one output port.
class ToneClient {
public:
    explicit ToneClient(std::string name = "orvane-tone-" + std::to_string(getpid())) : name_(std::move(name)) {
        jack_status_t status{};
        client_ = jack_client_open(name_.c_str(), JackNoStartServer, &status);
        if (!client_) return;
        port_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        rate_ = jack_get_sample_rate(client_);
        jack_set_process_callback(client_, &ToneClient::process, this);
        jack_set_xrun_callback(client_, &ToneClient::xrun, this);
        if (!port_ || jack_activate(client_) != 0) close();
    }
    ~ToneClient() { close(); }
    ToneClient(const ToneClient&) = delete;
    ToneClient& operator=(const ToneClient&) = delete;

    bool ready() const { return client_ != nullptr; }
    const std::string& name() const { return name_; }
    jack_nframes_t rate() const { return rate_; }
    jack_nframes_t block_size() const { return jack_get_buffer_size(client_); }
    int connections() const { return jack_port_connected(port_); }

    void play(double hz, double amplitude = 1.0) {
        frequency_.store(hz);
        amplitude_.store(amplitude);
    }
    void silence() { amplitude_.store(0.0); }
    // Kicks at bpm (a sine falling from 110 to 45 Hz, decaying over 120 ms) instead of
    // the sine; kicks() counts the ones begun.
    void play_kicks(double bpm, double amplitude) {
        kick_bpm_.store(bpm);
        amplitude_.store(amplitude);
    }
    int kicks() const { return kicks_.load(); }

    // Periods the server missed so far. A server that is not real-time misses some on a
    // busy machine, and each miss is a click, heard in every band for a few releases.
    int xruns() const { return xruns_.load(); }
    bool clean_for(std::chrono::milliseconds span) const {
        return std::chrono::steady_clock::now().time_since_epoch().count() - last_xrun_.load() >
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(span).count();
    }

private:
    static int xrun(void* self_ptr) {
        auto* self = static_cast<ToneClient*>(self_ptr);
        self->last_xrun_.store(std::chrono::steady_clock::now().time_since_epoch().count());
        self->xruns_.fetch_add(1);
        return 0;
    }
    static int process(jack_nframes_t frames, void* self_ptr) {
        auto* self = static_cast<ToneClient*>(self_ptr);
        auto* out = static_cast<float*>(jack_port_get_buffer(self->port_, frames));
        const double amplitude = self->amplitude_.load();
        const double bpm = self->kick_bpm_.load();
        const double step = 2.0 * std::numbers::pi * self->frequency_.load() / self->rate_;
        for (jack_nframes_t i = 0; i < frames; ++i) {
            if (bpm > 0) {
                out[i] = static_cast<float>(amplitude * self->kick_sample(bpm));
                continue;
            }
            out[i] = static_cast<float>(amplitude * std::sin(self->phase_));
            self->phase_ = std::fmod(self->phase_ + step, 2.0 * std::numbers::pi);
        }
        return 0;
    }
    double kick_sample(double bpm) {
        const auto beat = static_cast<long>(60.0 / bpm * rate_);
        if (kick_at_ % beat == 0) kicks_.fetch_add(1);
        const double t = static_cast<double>(kick_at_++ % beat) / rate_;
        if (t > 0.12) return 0.0;
        const double phase = 2 * std::numbers::pi * (45 * t + 65 * 0.03 * (1 - std::exp(-t / 0.03)));
        return std::sin(phase) * std::exp(-t / 0.05);
    }
    void close() {
        if (client_) jack_client_close(client_);
        client_ = nullptr;
    }

    std::string name_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    jack_nframes_t rate_ = 0;
    std::atomic<double> frequency_{1000.0};
    std::atomic<double> amplitude_{0.0};
    std::atomic<double> kick_bpm_{0.0};
    std::atomic<int> kicks_{0};
    std::atomic<int> xruns_{0};
    std::atomic<std::chrono::steady_clock::rep> last_xrun_{0};
    double phase_ = 0.0;  // the process thread's own
    long kick_at_ = 0;    // the process thread's own
};

// Polls until done() holds or the time runs out; real audio arrives in real time.
inline bool wait_for(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace orvane::testing
