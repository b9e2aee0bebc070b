/*
 * Builds random JSON values and plants them at random places in a JSON tree, driven by one seeded
 * generator. mutate starts every change at the root; mutate_once walks down by chance and, where
 * it stops, deletes, copies or replaces what it found, taking new content from random_value. pick
 * supplies the choices, and the fuzz target also uses it to decide between these changes and
 * byte-level ones. Each draw advances the shared generator, so the order of calls decides the
 * result, and adding or removing a draw changes what a given seed produces.
 */
#pragma once
// Structure-aware changes to a main configuration: members replaced by values of every
// kind (numbers at and past their limits, numeric and hostile texts, nesting), removed,
// duplicated or reordered, so random inputs reach deep into the loader.
#include <random>
#include <string>
#include <vector>

#include "core/json.h"

namespace orvane::testing {

// Trees belong to the caller and are changed in place. The generator is the only state kept
// between calls, so one instance can work on several trees in turn, as CueMutator does with its
// records.
class ConfigMutator {
public:
    explicit ConfigMutator(std::uint64_t seed) : random_(seed) {}

    Json random_value(int depth = 0) {
        // Kinds 7 and 8 are the containers that call back into this method, so leaving them out
        // past depth 2 ends the recursion. From depth 0, filled containers can occur at depths 0,
        // 1 and 2; depth 3 gives a scalar, a text or an empty object.
        switch (pick(depth > 2 ? 7 : 9)) {
            case 0:
                return nullptr;
            case 1:
                return pick(2) == 1;
            case 2: {
                // Several entries sit on either side of a bound that check_config_bytes tests,
                // such as 255 and 256 for channels or 512 and 513 for start addresses; the last
                // three are limits of 32-bit and 64-bit integers.
                static const long long edges[] = {0,
                                                  1,
                                                  -1,
                                                  2,
                                                  3,
                                                  4,
                                                  5,
                                                  16,
                                                  20,
                                                  25,
                                                  30,
                                                  60,
                                                  100,
                                                  127,
                                                  -127,
                                                  128,
                                                  255,
                                                  256,
                                                  300,
                                                  511,
                                                  512,
                                                  513,
                                                  5000,
                                                  10000,
                                                  2147483647,
                                                  -2147483648LL,
                                                  9223372036854775807LL};
                // The other half of the draws use all 64 bits of the generator, so negative and
                // very large numbers are as likely as positive ones.
                return pick(2) ? Json(edges[pick(std::size(edges))]) : Json(static_cast<long long>(random_()));
            }
            case 3: {
                static const double edges[] = {0.0, -0.0, 0.01, 0.05,  0.25,  0.5,   1.0,    1e-9,   2.5,
                                               7.0, 16.0, 64.0, 120.0, 300.0, 1e300, -1e300, 5e-324, 0.62};
                if (pick(2)) return edges[pick(std::size(edges))];
                // The standard fixes the output of mt19937_64 but not the algorithm of this
                // distribution, so a seed may give different values here under another standard
                // library.
                return std::uniform_real_distribution<double>(-1000.0, 1000.0)(random_);
            }
            case 4:
            case 5: {
                // Some texts are numbers only to a lenient parser (" 7.5 ", "1e3", "0x10", "nan"),
                // and "\xff\xfe" is not valid UTF-8.
                static const std::string texts[] = {"",
                                                    " ",
                                                    "abc",
                                                    "20CH",
                                                    "16",
                                                    "20CH Profile",
                                                    "12",
                                                    " 7.5 ",
                                                    "1e3",
                                                    "nan",
                                                    "inf",
                                                    "-0",
                                                    "0x10",
                                                    "BPM",
                                                    " Sound ",
                                                    "peak",
                                                    "bpm",
                                                    "manual",
                                                    "FULL",
                                                    "low",
                                                    "\"quoted\"",
                                                    "~/x.json",
                                                    "../../etc/passwd",
                                                    "Grün ✓",
                                                    "\xff\xfe",
                                                    std::string(300, 'x'),
                                                    "a:b",
                                                    "0:strobe",
                                                    "1:wave_x"};
                return texts[pick(std::size(texts))];
            }
            case 6:
                return Json::object();
            case 7: {
                Json out = Json::array();
                for (std::size_t i = 0, n = pick(6); i < n; ++i) out.push_back(random_value(depth + 1));
                return out;
            }
            default: {
                static const char* keys[] = {
                    "cue",        "ms",        "beats", "enabled", "source",   "x_offset", "y_offset",
                    "master",     "x_pos",     "red",   "strobe",  "mode",     "bpm_mult", "peak_cooldown_ms",
                    "release_ms", "peak_band", "main",  "popouts", "settings", "0:strobe", "3:gradient",
                    "x",          "random"};
                Json out = Json::object();
                // A key can be drawn twice, and the later value then overwrites the earlier one,
                // so five rounds may leave fewer than five members.
                for (std::size_t i = 0, n = pick(6); i < n; ++i)
                    out[keys[pick(std::size(keys))]] = random_value(depth + 1);
                return out;
            }
        }
    }

    // Changes one to a few places of value; value stays an object when it was one.
    void mutate(Json& value) {
        // Every one of the one to three rounds starts again at the root, so a later round can
        // alter or delete what an earlier one wrote.
        for (std::size_t i = 0, n = 1 + pick(3); i < n; ++i) mutate_once(value, 0);
    }

    // Gives 0..n-1. For n == 0 it returns 0 without a draw, which avoids a division by zero but is
    // no valid index, so check for an empty container before indexing with the result.
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }

private:
    void mutate_once(Json& value, int depth) {
        // A filled container is entered two times in three. The emptiness test has to come before
        // the index is drawn, and the depth limit bounds the walk: whatever is reached at depth 6
        // is replaced whole.
        if ((value.is_object() || value.is_array()) && !value.empty() && pick(3) != 0 && depth < 6) {
            const std::size_t at = pick(value.size());
            if (value.is_object()) {
                auto it = std::next(value.begin(), static_cast<std::ptrdiff_t>(at));
                // Erasing and replacing get one case in five each and going deeper the other
                // three, so changes often land in nested members.
                switch (pick(5)) {
                    case 0:
                        value.erase(it.key());
                        return;
                    case 1:
                        it.value() = random_value();
                        return;
                    default:
                        mutate_once(it.value(), depth + 1);
                        return;
                }
            }
            switch (pick(5)) {
                case 0:
                    value.erase(at);
                    return;
                case 1:
                    value.push_back(value[at]);
                    return;
                case 2:
                    value[at] = random_value();
                    return;
                default:
                    mutate_once(value[at], depth + 1);
                    return;
            }
        }
        // A root object comes here when it is empty, or one time in three otherwise. Setting a
        // member and returning keeps it from the replacement below, which could turn it into
        // another kind.
        if (depth == 0 && value.is_object()) {
            static const char* members[] = {"mode",
                                            "universe",
                                            "fps",
                                            "grand",
                                            "starts",
                                            "global_bpm",
                                            "window_geometry",
                                            "effect_trigger_auto",
                                            "preview_playlist_entries",
                                            "fixture_links",
                                            "fixture_values",
                                            "fixture_effect_output_enabled"};
            value[members[pick(std::size(members))]] = random_value();
            return;
        }
        // random_value counts depth from 0 again, so even a replacement at depth 6 can bring three
        // filled levels of its own.
        value = random_value();
    }

    std::mt19937_64 random_;
};

}  // namespace orvane::testing
