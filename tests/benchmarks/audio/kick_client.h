#pragma once
// The audio benchmarks' sound: kicks at 120 BPM from a JACK client of their own, each
// onset stamped on JACK's clock.
#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

namespace orvane::testing {

// Plays the kicks once started; onsets() are their first samples, as heard.
class KickClient {
public:
    KickClient() {
        jack_status_t status{};
        client_ = jack_client_open("orvane-kicks", JackNoStartServer, &status);
        if (!client_) return;
        port_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        rate_ = jack_get_sample_rate(client_);
        jack_set_process_callback(client_, &KickClient::process, this);
        jack_activate(client_);
    }
    ~KickClient() {
        if (client_) jack_client_close(client_);
    }
    bool ready() const { return client_ && port_; }
    int connections() const { return jack_port_connected(port_); }
    void start() { playing_.store(true); }
    std::vector<jack_time_t> onsets() {
        std::lock_guard lock(mutex_);
        return onsets_;
    }
    jack_time_t now() const { return jack_get_time(); }

private:
    static int process(jack_nframes_t frames, void* self_ptr) {
        auto* self = static_cast<KickClient*>(self_ptr);
        auto* out = static_cast<float*>(jack_port_get_buffer(self->port_, frames));
        const bool playing = self->playing_.load();
        const auto beat = static_cast<long>(self->rate_ / 2);  // 120 BPM
        // The time this cycle really began for the kicks, on the clock frames arrive by:
        // the server's own frame clock drifts from it when a cycle comes late.
        const jack_time_t woke = jack_get_time();
        const double period_us = 1e6 / self->rate_;
        for (jack_nframes_t i = 0; i < frames; ++i) {
            if (!playing) {
                out[i] = 0.0f;
                continue;
            }
            const long at = self->at_++ % beat;
            if (at == 0) {
                std::lock_guard lock(self->mutex_);
                // The console takes each block as a capture device hands one on: the sound
                // of the period that ended as its cycle began, so the sample was heard a
                // period before its place in the block. Stamped as in the cycle itself, a
                // pulse on the wire could come before its kick and count as missed.
                const double heard = static_cast<double>(woke) - (frames - i) * period_us;
                self->onsets_.push_back(static_cast<jack_time_t>(heard));
            }
            const double t = static_cast<double>(at) / self->rate_;
            const double phase = 2 * std::numbers::pi * (45 * t + 65 * 0.03 * (1 - std::exp(-t / 0.03)));
            out[i] = t > 0.12 ? 0.0f : static_cast<float>(0.9 * std::sin(phase) * std::exp(-t / 0.05));
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    double rate_ = 48000;
    std::atomic<bool> playing_{false};
    long at_ = 0;
    std::mutex mutex_;
    std::vector<jack_time_t> onsets_;
};

}  // namespace orvane::testing
