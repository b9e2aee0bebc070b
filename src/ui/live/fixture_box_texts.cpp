/*
 * Turns the fixture, output and patch state into plain text, with lines joined by newlines and
 * none at the end. Nothing is kept between calls, so the caller has to ask again when values
 * change. The columns are lined up with spaces alone, so they need a fixed-width font.
 */
#include "ui/live/fixture_box_texts.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/app.h"
#include "core/value_functions.h"

namespace orvane {
namespace {

// text left-aligned in at least width characters.
std::string pad(const std::string& text, std::size_t width) {
    // Longer text is never cut; it pushes the rest of its line to the right, as a group value such
    // as "130 [S5]" does in its field of 4.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string profile_name(const App& app) {
    return app.profile.current_mode_name();
}

}  // namespace

std::string fixture_status_text(const FixtureModel& model, const DmxFrame* wire) {
    const int group = model.get("group");
    const int graphic = model.get("graphic");
    struct Row {
        const char* name;
        std::string value;
        const char* key;
    };
    const auto plain = [&](const char* key) { return std::to_string(model.get(key)); };
    // The number after S is an integer division: group 130 gives 130 / 25 = 5.
    const Row rows[] = {
        {"Pattern Group", std::to_string(group) + " [S" + std::to_string(group / 25) + "]", "group"},
        {"Pattern #", std::to_string(graphic) + " [Slot " + std::to_string(graphic_slot(group, graphic)) + "]",
         "graphic"},
        {"Size", plain("size"), "size"},
        {"X Position", plain("x_pos"), "x_pos"},
        {"Y Position", plain("y_pos"), "y_pos"},
        {"Rotate", plain("rot_center"), "rot_center"},
        {"Master", plain("master"), "master"},
        {"Color DMX", plain("color"), "color"},
        {"Effect", plain("effect"), "effect"},
        {"FX Speed", plain("effect_speed"), "effect_speed"},
        {"Wave", plain("wave_x"), "wave_x"},
        {"Scale FX", plain("scale"), "scale"},
        {"Strobe", plain("strobe"), "strobe"},
    };
    const ChannelMap map = model.map();
    // Start addresses count from 1 and frame slots from 0: start 17 with offset 3 is slot 19.
    const int base = model.start() - 1;
    // The set value, then what the channel's slot carries now where that differs (the
    // size goes out inverted, so it is compared turned back).
    const auto on_wire = [&](const char* key) -> std::string {
        // Without a frame, or for a channel the current map does not have, the row gets no wire
        // note.
        const ChannelEntry* entry = wire ? find_channel(map, key) : nullptr;
        if (!entry) return "";
        const int slot = base + entry->offset;
        // A fixture patched near the end can reach past the frame: start 510 with offset 5 gives
        // slot 514.
        if (slot < 0 || slot >= DMX_SLOTS) return "";
        int sent = (*wire)[static_cast<std::size_t>(slot)];
        // A size set to 200 travels as 55, and 255 - 55 is 200 again, so an unchanged size gets no
        // note.
        if (entry->key == "size") sent = 255 - sent;
        return sent == model.get(key) ? "" : "  [wire " + std::to_string(sent) + "]";
    };
    std::string out;
    for (const Row& row : rows) {
        if (!out.empty()) out += '\n';
        out += pad(row.name, 14) + " " + pad(row.value, 4) + "  " + model.mode_text(row.key) + on_wire(row.key);
    }
    return out;
}

std::string output_box_text(const App& app) {
    const OutputEngine& output = app.output;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", output.packet_rate());
    const bool allowed = output.allowed();
    // DMX Out tests running first, so a stopped engine reads STOPPED even where output is allowed.
    // The armed flag matters to the Blackout line only while blackout is on; otherwise it reads
    // CLEAR.
    const std::pair<const char*, std::string> lines[] = {
        {"Universe", std::to_string(output.universe.get())},
        {"Packets/sec", rate},
        {"Last Send", output.last_send_text()},
        {"DMX FPS", std::to_string(output.fps.get())},
        // What the stream does: frames with light, frames held dark, or none at all.
        {"DMX Out", !output.running() ? "STOPPED" : (allowed ? "LIVE" : "BLACKOUT")},
        {"Blackout", output.blackout().get() ? (output.armed().get() ? "ON" : "DISARMED") : "CLEAR"},
    };
    std::string out;
    for (const auto& [label, value] : lines) {
        if (!out.empty()) out += '\n';
        out += pad(label, 14) + value;
    }
    return out;
}

std::string patch_box_text(App& app) {
    const std::string profile = profile_name(app);
    // The channel count and profile name are taken once, as the profile in force applies to every
    // fixture listed.
    const std::string count = std::to_string(app.profile.current_map().size());
    std::string out = pad("#", 3) + pad("Name", 12) + pad("Start", 8) + pad("Channels", 10) + "Profile";
    for (const FixtureModel& fixture : app.fixtures) {
        out += '\n' + pad(std::to_string(fixture.index + 1), 3) + pad(fixture.name, 12) +
               pad(std::to_string(fixture.start()), 8) + pad(count, 10) + profile;
    }
    return out;
}

}  // namespace orvane
