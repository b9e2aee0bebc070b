/*
 * Turns the raw bytes of one MIDI message into a DecodedMidi and derives every other answer from
 * that. decode_midi is the gate: it checks the status byte and the length before it reads data
 * bytes, and returns the default kind, other, for what it rejects. The key, value, release and
 * text functions each decode the span afresh and work from the resulting kind, so they share no
 * state and need no call order. Only the text function goes back to the raw bytes, to name
 * messages that decoding leaves as other.
 */
#include "midi/midi_decode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvane {
namespace {

// Bytes a channel message of this status needs, status included.
std::size_t needed_size(std::uint8_t status) {
    // The low four bits are the channel, so they are masked off first. System statuses would fall
    // into the three-byte default, but decode_midi turns them away before asking.
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 2;
        default:
            return 3;
    }
}

std::string hex_bytes(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        // Holds a space, two hex digits and the terminating null, with no room to spare.
        char text[4];
        std::snprintf(text, sizeof text, "%s%02X", out.empty() ? "" : " ", b);
        out += text;
    }
    return out;
}

}  // namespace

DecodedMidi decode_midi(std::span<const std::uint8_t> bytes) {
    DecodedMidi m;
    // A first byte below 0x80 is data without a status, and 0xF0 upwards carries no channel.
    if (bytes.empty() || bytes[0] < 0x80 || bytes[0] >= 0xF0) return m;
    if (bytes.size() < needed_size(bytes[0])) return m;
    m.channel = bytes[0] & 0x0F;
    const int first = bytes[1] & 0x7F;
    const int second = bytes.size() > 2 ? bytes[2] & 0x7F : 0;
    switch (bytes[0] & 0xF0) {
        case 0x80:
            m.kind = MidiKind::note_off;
            m.number = first;
            m.value = second;
            break;
        case 0x90:
            m.kind = MidiKind::note_on;
            m.number = first;
            m.value = second;
            break;
        case 0xB0:
            m.kind = MidiKind::control_change;
            m.number = first;
            m.value = second;
            break;
        case 0xE0:
            m.kind = MidiKind::pitchwheel;
            // The low seven bits come first: data bytes 0x00 0x40 give 0 | (64 << 7) = 8192, which
            // becomes 0, the centre.
            m.value = (first | (second << 7)) - 8192;
            break;
        // The remaining channel messages stay kind other, though their channel is already filled
        // in.
        default:
            break;
    }
    return m;
}

std::optional<std::string> midi_key(std::span<const std::uint8_t> bytes) {
    const DecodedMidi m = decode_midi(bytes);
    const std::string channel = std::to_string(m.channel);
    switch (m.kind) {
        case MidiKind::control_change:
            return "control_change:" + channel + ":" + std::to_string(m.number);
        case MidiKind::note_on:
            return "note_on:" + channel + ":" + std::to_string(m.number);
        case MidiKind::note_off:
            return "note_off:" + channel + ":" + std::to_string(m.number);
        case MidiKind::pitchwheel:
            return "pitchwheel:" + channel;
        case MidiKind::other:
            break;
    }
    return std::nullopt;
}

int midi_value(std::span<const std::uint8_t> bytes) {
    const DecodedMidi m = decode_midi(bytes);
    switch (m.kind) {
        case MidiKind::control_change:
            // A controller at 64 gives 128.5 and a little more, so 129; 127 gives exactly 255.
            return static_cast<int>(std::lround(m.value / 127.0 * 255.0));
        case MidiKind::pitchwheel:
            // Adding 8192 undoes the centring of decode_midi, so a centred wheel gives 127.51,
            // rounded to 128.
            return static_cast<int>(std::lround((m.value + 8192) / 16383.0 * 255.0));
        case MidiKind::note_on:
            // Velocity is dropped here: a pressed note is fully on, however softly it was played.
            return m.value > 0 ? 255 : 0;
        case MidiKind::note_off:
        case MidiKind::other:
            break;
    }
    return 0;
}

int midi_raw_value(std::span<const std::uint8_t> bytes) {
    const DecodedMidi m = decode_midi(bytes);
    switch (m.kind) {
        case MidiKind::control_change:
        case MidiKind::note_on:
            return m.value;
        case MidiKind::pitchwheel:
            return std::clamp(m.value + 8192, 0, 16383);
        case MidiKind::note_off:
        case MidiKind::other:
            break;
    }
    return 0;
}

bool midi_is_release(std::span<const std::uint8_t> bytes) {
    const DecodedMidi m = decode_midi(bytes);
    return m.kind == MidiKind::note_off || (m.kind == MidiKind::note_on && m.value == 0);
}

std::string midi_message_text(std::span<const std::uint8_t> bytes) {
    const DecodedMidi m = decode_midi(bytes);
    const std::string channel = "channel=" + std::to_string(m.channel);
    switch (m.kind) {
        case MidiKind::control_change:
            return "control_change " + channel + " control=" + std::to_string(m.number) +
                   " value=" + std::to_string(m.value);
        case MidiKind::note_on:
        case MidiKind::note_off:
            return std::string(m.kind == MidiKind::note_on ? "note_on " : "note_off ") + channel +
                   " note=" + std::to_string(m.number) + " velocity=" + std::to_string(m.value);
        case MidiKind::pitchwheel:
            return "pitchwheel " + channel + " pitch=" + std::to_string(m.value);
        case MidiKind::other:
            break;
    }
    // Program change decodes as other, so its channel and program are read from the bytes here,
    // after a length check of its own.
    if (bytes.size() >= 2 && (bytes[0] & 0xF0) == 0xC0) {
        return "program_change channel=" + std::to_string(bytes[0] & 0x0F) +
               " program=" + std::to_string(bytes[1] & 0x7F);
    }
    if (bytes.size() == 1 && bytes[0] == 0xF8) return "clock";
    return "message " + hex_bytes(bytes);
}

}  // namespace orvane
