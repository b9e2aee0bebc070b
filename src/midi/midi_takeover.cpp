// Soft takeover: an absolute control (a fader, a knob) moves its target only once it has
// reached the target's value, by coming within a step of it or passing it since its last
// message, so a fader out of step with the show never makes a beam jump. Once the target
// moved elsewhere (the screen, a cue, another control), the control must reach it again.
#include <cstdlib>

#include "midi/midi_control.h"

namespace orvane {
namespace {

// Two steps of a 7-bit control on the 0-255 scale: a fader moved slowly still lands here.
constexpr int REACH = 4;

bool passed(int before, int now, int value) {
    return (before <= value && now >= value) || (before >= value && now <= value);
}

}  // namespace

bool MidiControl::control_reached_target(const std::string& key, const std::string& target, int wanted, int current) {
    MidiPickup& pickup = midi_pickups_[key];
    const bool following = pickup.engaged && pickup.target == target && pickup.written == current;
    const bool reached = std::abs(wanted - current) <= REACH || (pickup.last && passed(*pickup.last, wanted, current));
    pickup.last = wanted;
    pickup.target = target;
    pickup.engaged = following || reached;
    return pickup.engaged;
}

MidiControl::TakeoverRecord::~TakeoverRecord() {
    // What the target holds after the write (a channel may clamp it): the next message
    // follows on only while nothing else has moved it.
    const std::optional<int> now = control_.midi_target_current_value(target_);
    control_.midi_pickups_[key_].written = now.value_or(-1);
}

}  // namespace orvane
