#pragma once
// An App on virtual time whose audio input is a fake layer fed with steady levels, and a
// record of every effect trigger press and release that reaches the dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/fake_audio_backend.h"
#include "support/app_fixture.h"

namespace orvane::testing {

class TriggerTest : public AppTest {
protected:
    struct Press {
        double at;
        std::string target;
        int value;
    };

    TriggerTest() {
        auto made = std::make_unique<FakeAudioBackend>();
        backend = made.get();
        backend->devices = {{0, "Speakers", 0}, {1, "Mic", 1}, {2, "CABLE Output", 2}};
        app->audio.use_backend(std::move(made));
        // Unit gains and instant time constants: a fed constant is the published level.
        app->audio.preview_playlist_audio_gain.set(1.0);
        app->audio.master_audio_gain.set(1.0);
        app->audio.preview_playlist_audio_attack_ms.set(1);
        app->audio.preview_playlist_audio_release_ms.set(1);
        auto dispatch = app->triggers.apply_midi_target;
        app->triggers.apply_midi_target = [this, dispatch](const std::string& target, int value) {
            presses.push_back({scheduler.monotonic_ms(), target, value});
            dispatch(target, value);
        };
        app->profile.output_changed.connect([this] { ++frames_asked; });
    }

    // A 200 ms constant block: every band's envelope lands on it (the bands other than
    // full read 0, as a constant has no content above 20 Hz).
    void feed_level(double value) { ASSERT_TRUE(backend->feed(testing::level_block(value))); }

    EffectAutoConfig& auto_config(int fixture, const char* key) {
        return app->triggers.effect_trigger_auto.ensure_effect_auto_config(fixture, key);
    }
    bool on(int fixture, const char* key) const { return app->profile.effect_output_enabled(fixture, key); }

    // Times of the pressed (255) calls for one target.
    std::vector<double> press_times(const std::string& target) const {
        std::vector<double> out;
        for (const Press& p : presses) {
            if (p.target == target && p.value == 255) out.push_back(p.at);
        }
        return out;
    }

    FakeAudioBackend* backend = nullptr;
    std::vector<Press> presses;
    int frames_asked = 0;
};

}  // namespace orvane::testing
