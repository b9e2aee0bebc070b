#pragma once
// The main configuration described once: for each member its key, where its value lives in
// the App, how a read value is limited, and the load step that reads it. The writer walks
// the rows in file order; the loader walks its steps in their fixed order and, within a
// step, the rows in file order.
#include <span>
#include <string>

#include "core/json.h"
#include "core/observable.h"

namespace orvane {

class App;

// The loader's steps in the order it runs them: a later step may rely on what an earlier
// one set (the fixtures' own values come last, after the profile and the output).
enum class LoadStep {
    none,  // written only: the loader reads it in another member's step, or not at all
    profile,
    output,
    cue_settings,
    sound_random,
    tempo,
    effect_settings,
    window_geometry,
    starts,
    midi,
    playlist_and_audio,
    effect_auto,
    playlist_entries,
    playlist_file,
    fixtures,
};

// How a value read from the file becomes the member's value.
enum class Rule {
    truth,             // a truth value
    integer,           // limited to low..high; no number keeps the current value
    level,             // limited to low..high; no number reads as low
    required_integer,  // any integer; no number stops the load
    real,              // limited to low..high; no number keeps the current value
    text,              // as text; an empty text reads as fallback
    custom,            // save and load below
};

struct MainConfigMember {
    using Flag = Observable<bool>& (*)(App&);
    using Integer = Observable<int>& (*)(App&);
    using Real = Observable<double>& (*)(App&);
    using Text = Observable<std::string>& (*)(App&);
    // The member's value from the state held now.
    using Save = Json (*)(App&);
    // value is nullptr when the file lacks the member, which some members act on as well.
    // file is the whole configuration, for a member read together with others.
    using Load = void (*)(App& app, const Json* value, const Json& file);

    const char* key;
    LoadStep step;
    Rule rule;
    // The one field the rule works on.
    Flag flag = nullptr;
    Integer integer = nullptr;
    Real real = nullptr;
    Text text = nullptr;
    // The limits for integer, level and real (integers are exact in a double).
    double low = 0.0;
    double high = 0.0;
    const char* fallback = "";
    // Rule::custom only; a member without load is written only.
    Save save = nullptr;
    Load load = nullptr;
};

// Every member in file order.
std::span<const MainConfigMember> main_config_members();

}  // namespace orvane
