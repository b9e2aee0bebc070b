/*
 * Translates window geometry between text, numbers and the stored record, and moves that record
 * between the configuration and the windows. At start-up or on a load, a stored record is cleaned
 * and replaces the one in Persistence, and the main window is placed from it. While the program
 * runs, pop-out geometries are captured into the record and looked up by key. For a save, a fresh
 * payload is built from the record and the windows open at that moment.
 */
#include "persistence/window_geometry.h"

#include <charconv>

#include "core/guarded.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "persistence/persistence.h"

namespace orvane {
namespace {

// Reads an unsigned decimal number at the front of text and drops it.
std::optional<int> take_number(std::string_view& text) {
    // A number too large for int is reported as an error and refused. On failure text is left as
    // it was.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || value < 0) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// "+12", "-12" or "+-12" (a coordinate left of or above the screen's origin).
std::optional<int> take_offset(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-')) return std::nullopt;
    int sign = text.front() == '-' ? -1 : 1;
    text.remove_prefix(1);
    // A second minus flips the sign: "+-12" gives -12, and "--12" gives 12.
    if (!text.empty() && text.front() == '-') {
        sign = -sign;
        text.remove_prefix(1);
    }
    auto value = take_number(text);
    if (!value) return std::nullopt;
    return sign * *value;
}

// A member as trimmed text; empty for missing, null, false or empty.
std::string geometry_of(const Json& value) {
    return truth(value) ? trimmed_text(text_of(value)) : "";
}

Json& record_of(Persistence& persistence) {
    Json& record = persistence.window_geometry;
    // The record is a public member that may hold anything, so its shape is repaired in place
    // before it is indexed.
    if (!record.is_object()) record = Json{{"main", ""}};
    if (!record.contains("popouts") || !record["popouts"].is_object()) record["popouts"] = Json::object();
    return record;
}

}  // namespace

// "800x600+10+-20" gives width 800, height 600, x 10 and y -20. A zero width or height is refused.
std::optional<Geometry> parse_geometry(std::string_view text) {
    Geometry geometry;
    auto width = take_number(text);
    if (!width || text.empty() || (text.front() != 'x' && text.front() != 'X')) return std::nullopt;
    text.remove_prefix(1);
    auto height = take_number(text);
    if (!height || *width == 0 || *height == 0) return std::nullopt;
    geometry.width = *width;
    geometry.height = *height;
    // A bare size is complete here, with has_position left false so that x and y are not taken for
    // a real 0,0.
    if (text.empty()) return geometry;
    auto x = take_offset(text);
    auto y = take_offset(text);
    // Half a position ("800x600+10") or trailing text refuses the whole geometry, size included.
    if (!x || !y || !text.empty()) return std::nullopt;
    geometry.has_position = true;
    geometry.x = *x;
    geometry.y = *y;
    return geometry;
}

// The result for 800, 600, -12, 5 is "800x600+-12+5", which parse_geometry reads back to the same
// numbers.
std::string geometry_text(int width, int height, int x, int y) {
    // A negative coordinate is written "+-12", as window systems print it.
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

void load_startup_window_geometry(Persistence& persistence) {
    // The guard surrounds the whole loop, so an exception from one candidate ends the search
    // without trying the next.
    ignoring_failures([&] {
        for (const std::string& path : unique_existing_paths(startup_config_candidates())) {
            const auto data = read_json_file(path);
            if (!data || !data->is_object()) continue;
            auto it = data->find("window_geometry");
            // A file without a usable record is passed over; the first one that has it wins, and
            // records are not merged across files.
            if (it == data->end() || !it->is_object()) continue;
            apply_window_geometry_from_config(persistence, *it);
            return;
        }
    });
}

void apply_window_geometry_from_config(Persistence& persistence, const Json& record) {
    if (!record.is_object()) return;
    // The replacement is built in full before the record is touched. Pop-outs absent from the
    // stored record are forgotten, not merged.
    Json taken{{"main", geometry_of(record.value("main", Json()))}, {"popouts", Json::object()}};
    if (auto popouts = record.find("popouts"); popouts != record.end() && popouts->is_object()) {
        for (const auto& [key, value] : popouts->items()) {
            const std::string geometry = geometry_of(value);
            if (!geometry.empty()) taken["popouts"][key] = geometry;
        }
    }
    // Copied out because taken is moved from on the next line. The new record is in place before
    // the window is asked to change.
    const std::string main = taken["main"].get<std::string>();
    persistence.window_geometry = std::move(taken);
    if (!main.empty()) persistence.views().apply_main_window_geometry(main);
}

std::string popout_geometry_for_key(const Persistence& persistence, std::string_view key, std::string_view fallback) {
    const Json& record = persistence.window_geometry;
    // The record is const here and cannot be repaired, so each level is checked; a wrong shape or
    // an empty text leads to the fallback.
    if (!key.empty() && record.is_object()) {
        auto popouts = record.find("popouts");
        if (popouts != record.end() && popouts->is_object()) {
            auto entry = popouts->find(std::string(key));
            if (entry != popouts->end()) {
                const std::string remembered = geometry_of(*entry);
                if (!remembered.empty()) return remembered;
            }
        }
    }
    return trimmed_text(fallback);
}

void capture_popout_geometry(Persistence& persistence, std::string_view key, std::string_view geometry) {
    const std::string text = trimmed_text(geometry);
    // An empty text is ignored, so an earlier geometry for the key survives.
    if (key.empty() || text.empty()) return;
    record_of(persistence)["popouts"][std::string(key)] = text;
}

Json window_geometry_payload(Persistence& persistence) {
    Json popouts = Json::object();
    for (const auto& [key, value] : record_of(persistence)["popouts"].items()) {
        const std::string geometry = geometry_of(value);
        if (!geometry.empty()) popouts[key] = geometry;
    }
    // Open windows come second so that they win: with "400x300+0+0" remembered and "500x300+9+9"
    // open under the same key, the latter is stored. An open window with empty text leaves the
    // remembered one. The record itself does not take up these values.
    for (const auto& [key, geometry] : persistence.views().open_popout_geometries()) {
        const std::string text = trimmed_text(geometry);
        if (!key.empty() && !text.empty()) popouts[key] = text;
    }
    return Json{{"main", trimmed_text(persistence.views().read_main_window_geometry())},
                {"popouts", std::move(popouts)}};
}

}  // namespace orvane
