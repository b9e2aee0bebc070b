#pragma once
// An App wired to a loopback Art-Net receiver, with a recording controller port open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/wired_app_test.h"
#include "midi/recording_midi_port.h"

namespace orvane::testing {

using Bytes = std::vector<std::uint8_t>;

class MidiOutTest : public WiredAppTest {
protected:
    MidiOutTest() { connect_output(); }

    void connect_output() { app->midi.midi_out_port = std::make_unique<RecordingMidiPort>(log); }
    MidiControl& midi() { return app->midi; }
    // Every message sent since the last call, after the knob echoes of this event went out.
    std::vector<Bytes> sent() {
        scheduler.advance_ms(0);
        std::vector<Bytes> out;
        out.swap(log->messages);
        return out;
    }
    void button(const std::string& key, int active, int inactive, const std::string& mode) {
        midi().midi_button_settings[key] = {{"active", active}, {"inactive", inactive}, {"toggle_mode", mode}};
    }
    void map(const std::string& key, const std::string& target, Json settings = Json::object()) {
        midi().midi_mappings[key] = target;
        if (!settings.empty()) midi().midi_mapping_settings[key] = settings;
    }

    std::shared_ptr<RecordingMidiPort::Log> log = std::make_shared<RecordingMidiPort::Log>();
};

}  // namespace orvane::testing
