/*
 * Turns the table of configuration members into one JSON object and applies such an object to the
 * running console. Saving walks the table once; loading walks it once per load step, so LOAD_ORDER
 * decides when a member is applied while the table keeps the order of writing. Both directions
 * switch on the row's rule: the plain rules go through the row's accessor to an observable, and
 * custom rows bring functions of their own. An exception ends the load and becomes the returned
 * text.
 */
#include "console/main_config.h"

#include <climits>
#include <cmath>
#include <stdexcept>

#include "console/app.h"
#include "console/main_config_table.h"
#include "core/text.h"
#include "core/value_functions.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// The steps the loader runs, in order.
constexpr LoadStep LOAD_ORDER[] = {
    LoadStep::profile,
    LoadStep::output,
    LoadStep::cue_settings,
    LoadStep::sound_random,
    LoadStep::tempo,
    LoadStep::effect_settings,
    LoadStep::window_geometry,
    LoadStep::starts,
    LoadStep::midi,
    LoadStep::playlist_and_audio,
    LoadStep::effect_auto,
    LoadStep::playlist_entries,
    LoadStep::playlist_file,
    LoadStep::fixtures,
};

// The member's value as the file holds it.
Json saved_value(App& app, const MainConfigMember& member) {
    switch (member.rule) {
        case Rule::truth:
            return member.flag(app).get();
        case Rule::integer:
        case Rule::level:
        case Rule::required_integer:
            return member.integer(app).get();
        case Rule::real:
            return member.real(app).get();
        case Rule::text:
            return member.text(app).get();
        case Rule::custom:
            break;
    }
    // Nothing checks save here, so every custom row must have one; load may be left out.
    return member.save(app);
}

// Reads the member from file by its rule; a member the file lacks keeps its value
// unless its own reader says otherwise.
void load_value(App& app, const MainConfigMember& member, const Json& file) {
    const auto it = file.find(member.key);
    const Json* value = it == file.end() ? nullptr : &*it;
    // Only the integer rules use these two. Their bounds were made from ints, so the cast loses
    // nothing.
    const int low = static_cast<int>(member.low);
    const int high = static_cast<int>(member.high);
    if (member.rule == Rule::custom) {
        // Called with a null value when the key is missing, so the reader can reset its setting or
        // look for other keys in the file.
        if (member.load) member.load(app, value, file);
        return;
    }
    if (!value) return;
    switch (member.rule) {
        case Rule::truth:
            member.flag(app).set(truth(*value));
            break;
        case Rule::integer: {
            Observable<int>& field = member.integer(app);
            // The value held now is passed as the fallback for something that is not a number.
            field.set(clamp_integer_or(*value, low, high, field.get()));
            break;
        }
        case Rule::level:
            member.integer(app).set(clamp(*value, low, high));
            break;
        case Rule::required_integer:
            // A setting the console cannot run without a valid number for: the load stops.
            if (std::isnan(real_or(*value, std::nan(""))))
                throw std::runtime_error("Invalid " + std::string(member.key) + " value: " + value->dump());
            // Equal bounds mean no range, as for fps. With 0 to 32767, a universe of 40000 stops
            // the load.
            if (member.low < member.high && (real_or(*value, 0) < member.low || real_or(*value, 0) > member.high))
                throw std::runtime_error("Invalid " + std::string(member.key) + " value: " + value->dump() +
                                         " (it must be " + std::to_string(low) + " to " + std::to_string(high) + ")");
            member.integer(app).set(clamp_integer_or(*value, INT_MIN, INT_MAX, 0));
            break;
        case Rule::real: {
            Observable<double>& field = member.real(app);
            field.set(clamp_real_or(*value, member.low, member.high, field.get()));
            break;
        }
        case Rule::text: {
            // An empty text in the file gives the row's fallback, not the value held.
            const std::string text = text_of(*value);
            member.text(app).set(text.empty() ? member.fallback : text);
            break;
        }
        case Rule::custom:
            break;
    }
}

}  // namespace

Json main_config_payload(App& app) {
    Json out = Json::object();
    for (const MainConfigMember& member : main_config_members()) out[member.key] = saved_value(app, member);
    return out;
}

std::string apply_main_config(App& app, const Json& data) {
    // Refused before any member is touched.
    if (!data.is_object()) return "The main config must be a JSON object, not " + std::string(data.type_name()) + ".";
    try {
        // Rows that share a step run in table order, and a row whose step is none matches nothing
        // here.
        for (LoadStep step : LOAD_ORDER) {
            for (const MainConfigMember& member : main_config_members()) {
                if (member.step == step) load_value(app, member, data);
            }
        }
        // Done once, after the last step, and so not reached when a step throws.
        app.profile.update_patch();
        app.profile.refresh_previews();
        return "";
    } catch (const std::exception& e) {
        return error_message(e);
    } catch (...) {
        return "Unknown error while loading the main config.";
    }
}

}  // namespace orvane
