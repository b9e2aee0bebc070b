#pragma once
// JACK clients as audio inputs, through JACK itself: every client with audio outputs is a
// device, opened at the server's rate and block size. A server that dies or comes late is
// noticed, and a client of a dead server is let go without waiting on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"

namespace orvane {

struct JackSource {
    std::string client;              // the device's name
    std::vector<std::string> ports;  // its audio outputs, in the server's order
};

// Keeps JACK's complaints off the standard error: without a server it writes one for
// every attempt, and the monitor says itself what is missing.
void quiet_jack_messages();

class JackInputs {
public:
    // The clients with audio outputs now; none without a server.
    std::vector<JackSource> sources();
    // Opens an input connected to the source's first output.
    std::unique_ptr<AudioInputStream> open_input(const JackSource& source, AudioBackend::BlockCallback on_block,
                                                 AudioBackend::LostCallback on_lost);
};

}  // namespace orvane
