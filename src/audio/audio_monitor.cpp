#include "audio/audio_monitor.h"

#include "core/app.h"

namespace orvane {

AudioMonitor::AudioMonitor(App& app) : app_(app) {}

// The audio input arrives with the audio issue; nothing is open before then.
void AudioMonitor::stop_audio_peak_monitor() {
    if (audio_reopen_after_id) app_.scheduler.cancel(audio_reopen_after_id);
    audio_reopen_after_id = 0;
}

}  // namespace orvane
