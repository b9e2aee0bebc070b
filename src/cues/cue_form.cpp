/*
 * Moves the cue builder's form to and from JSON cue records by walking a static field table, so no
 * field is handled by name in the code. set_form writes a record into the observables and puts
 * choice values it cannot match into kept_. member reads one field back, preferring that kept
 * value while the field still shows its text, and form_data gathers the members through it.
 * named_value and color_preset_value are plain table lookups that the form rules share.
 */
#include "cues/cue_form.h"

#include <algorithm>

#include "persistence/json_io.h"

namespace orvane {
namespace {

using Text = Observable<std::string>;
using Level = Observable<int>;

// A row carries either a text accessor or a level accessor, and member and set_form tell the two
// apart by testing level alone. A new key must also go into RECORD_ORDER, or form_data will leave
// it out of the record.
constexpr FormField FIELDS[] = {
    {"name", "Cue Name", FormControl::entry, {}, [](CueForm& f) -> Text& { return f.name; }},
    {"apply_to", "Apply To", FormControl::choice, APPLY_TO_CHOICES, [](CueForm& f) -> Text& { return f.apply_to; }},
    {"look", "Look Type", FormControl::choice, LOOK_CHOICES, [](CueForm& f) -> Text& { return f.look; }},
    {"group", "Style", FormControl::choice, GROUP_CHOICES, [](CueForm& f) -> Text& { return f.group; }},
    {"graphic", "Pattern #", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.graphic; }},
    {"color", "Color", FormControl::choice, COLOR_CHOICES, [](CueForm& f) -> Text& { return f.color; }},
    {"flow", "Flow", FormControl::choice, FLOW_CHOICES, [](CueForm& f) -> Text& { return f.flow; }},
    {"gradient", "Gradient", FormControl::choice, GRADIENT_CHOICES, [](CueForm& f) -> Text& { return f.gradient; }},
    {"motion", "Motion", FormControl::choice, MOTION_CHOICES, [](CueForm& f) -> Text& { return f.motion; }},
    {"xpos", "X Pos", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.xpos; }},
    {"ypos", "Y Pos", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.ypos; }},
    {"rotate", "Rotate", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.rotate; }},
    {"size", "Size", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.size; }},
    {"speed", "Speed", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.speed; }},
    {"master", "Master", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.master; }},
    {"strobe", "Strobe", FormControl::level, {}, nullptr, [](CueForm& f) -> Level& { return f.strobe; }},
};

// The order the members of a cue are written in.
constexpr std::string_view RECORD_ORDER[] = {"name",   "apply_to", "look",    "color",   "group", "motion",
                                             "master", "strobe",   "graphic", "size",    "xpos",  "ypos",
                                             "rotate", "speed",    "flow",    "gradient"};

struct Help {
    std::string_view look;
    std::string_view text;
};
// The first row doubles as the answer for a look with no row of its own, so it has to stay first.
constexpr Help HELP_TEXTS[] = {
    {"Manual Pattern", "Manual Pattern: Pattern Style chooses the bank. Pattern # scans inside that bank."},
    {"Built-In Effect", "Built-In FX: master, color, size, position, and effect speed still matter."},
    {"Line Effect", "Line FX: color, size, position, and speed still matter."},
    {"Animation Effect", "Animation FX: color, size, position, and speed still matter."},
    {"Landmark Effect", "Landmark FX: color, size, position, and speed still matter."},
    {"Random Effect", "Random FX: master, color, size, position, and speed still matter."},
};

// The match is exact: "wave" does not count as "Wave", so set_form would keep it as an unlisted
// value.
bool listed(std::span<const std::string_view> choices, std::string_view text) {
    return std::find(choices.begin(), choices.end(), text) != choices.end();
}

// A const form reads its own fields through the same accessors.
CueForm& writable(const CueForm& form) {
    // The accessors take a non-const form, hence the cast. member only calls get() on what they
    // return; nothing may be written through this reference.
    return const_cast<CueForm&>(form);
}

}  // namespace

// Names are compared exactly and the first match wins: in FLOW_VALUES "Forward Slow" gives 18,
// while "forward slow" gives fallback.
int named_value(std::span<const NamedValue> table, std::string_view name, int fallback) {
    for (const NamedValue& entry : table) {
        if (entry.name == name) return entry.value;
    }
    return fallback;
}

int color_preset_value(std::string_view name, int fallback) {
    for (const NamedColor& entry : COLOR_PRESETS) {
        if (entry.name == name) return entry.value;
    }
    return fallback;
}

// The name field is bound by reference, so the observable passed in must outlive the form.
CueForm::CueForm(Observable<std::string>& name_field) : name(name_field) {}

std::span<const FormField> CueForm::fields() {
    return FIELDS;
}

// The pointer leads into the static table and stays valid for the whole run. It is null for an
// unknown key.
const FormField* CueForm::field(std::string_view key) {
    for (const FormField& f : FIELDS) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

Json CueForm::member(const FormField& f) const {
    if (f.level) return f.level(writable(*this)).get();
    const std::string& text = f.text(writable(*this)).get();
    // After loading color as the number 12, this returns the number while the field still shows
    // its text; once another colour is picked, the new text is returned. The kept entry itself
    // stays until set_form next sees that member, so going back to the old text brings the stored
    // value back.
    if (auto kept = kept_.find(f.key); kept != kept_.end() && text_of(kept->second) == text) return kept->second;
    return text;
}

Json CueForm::form_data() const {
    Json record = Json::object();
    // The lookup is dereferenced untested, which relies on every key in RECORD_ORDER having a row
    // in FIELDS.
    for (std::string_view key : RECORD_ORDER) record[std::string(key)] = member(*field(key));
    return record;
}

void CueForm::set_form(const Json& record) {
    if (!record.is_object()) return;
    for (const FormField& f : FIELDS) {
        const auto it = record.find(std::string(f.key));
        // A missing member leaves both its field and its kept value alone, so a partial record is
        // laid over the current form.
        if (it == record.end()) continue;
        if (f.level) {
            Level& level = f.level(*this);
            level.set(clamp_integer_or(*it, 0, 255, level.get()));
            continue;
        }
        const std::string text = text_of(*it);
        // A non-string is kept even if its text equals a listed name, because its type would
        // otherwise be lost on writing back. An entry field is never kept; its value simply
        // becomes text.
        if (f.control == FormControl::choice && !(it->is_string() && listed(f.choices, text))) {
            kept_[std::string(f.key)] = *it;
        } else {
            kept_.erase(std::string(f.key));
        }
        // kept_ is settled before the field changes, so a reader that calls member in response to
        // the new text finds the matching stored value.
        f.text(*this).set(text);
    }
}

std::string CueForm::help_text() const {
    for (const Help& help : HELP_TEXTS) {
        if (help.look == look.get()) return std::string(help.text);
    }
    return std::string(HELP_TEXTS[0].text);
}

}  // namespace orvane
