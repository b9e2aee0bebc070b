#pragma once
// An App on virtual time whose MIDI layer is the fake: one controller "APC40 mkII" with
// an input and an output port.
#include "midi/fake_midi_backend.h"
#include "support/app_fixture.h"

namespace orvane::testing {

class MidiTest : public AppTest {
protected:
    MidiTest() {
        auto backend = std::make_unique<FakeMidiBackend>();
        layer = backend.get();
        layer->inputs = {"APC40 mkII:APC40 mkII MIDI 1 20:0"};
        layer->outputs = {"APC40 mkII:APC40 mkII MIDI 1 20:0"};
        app->midi.use_backend(std::move(backend));
    }

    void connect_input() {
        app->midi.midi_input_name.set(layer->inputs.front());
        app->midi.connect_midi();
        ASSERT_TRUE(app->midi.midi_in_port) << app->status.get();
    }
    void deliver(std::vector<std::uint8_t> bytes) { ASSERT_TRUE(layer->deliver(std::move(bytes))); }

    MidiControl& midi() { return app->midi; }
    FakeMidiBackend* layer = nullptr;
};

}  // namespace orvane::testing
