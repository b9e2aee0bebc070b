#pragma once
// The cue builder's form: the sixteen fields a form cue is made of. It lives in the
// engine so the grid, the playlist and MIDI fire form cues with no window shown; the
// Cue Builder page only binds to it.
#include <array>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/channel_tables.h"
#include "core/json.h"
#include "core/observable.h"

namespace orvane {

template <class Table, std::size_t N>
constexpr std::array<std::string_view, N> names_of(const Table (&table)[N]) {
    std::array<std::string_view, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = table[i].name;
    return out;
}

// The looks a form cue offers and the effect value each puts on the fixtures.
inline constexpr NamedValue LOOK_EFFECTS[] = {
    {"Manual Pattern", EFFECT_PRESETS[0].value},  {"Built-In Effect", EFFECT_PRESETS[1].value},
    {"Line Effect", EFFECT_PRESETS[2].value},     {"Animation Effect", EFFECT_PRESETS[3].value},
    {"Landmark Effect", EFFECT_PRESETS[4].value}, {"Random Effect", EFFECT_PRESETS[5].value}};
// The colour-flow value of each flow choice.
inline constexpr NamedValue FLOW_VALUES[] = {
    {"Stopped", 0}, {"Forward Slow", 18}, {"Forward Fast", 100}, {"Reverse Slow", 145}, {"Reverse Fast", 230}};

inline constexpr std::string_view APPLY_TO_CHOICES[] = {"All",       "Fixture 1", "Fixture 2", "Fixture 3",
                                                        "Fixture 4", "1/2 Split", "3/4 Split", "Odd/Even Split"};
inline constexpr auto LOOK_CHOICES = names_of(LOOK_EFFECTS);
inline constexpr auto GROUP_CHOICES = names_of(GROUP_PRESETS);
inline constexpr auto COLOR_CHOICES = names_of(COLOR_PRESETS);
inline constexpr auto FLOW_CHOICES = names_of(FLOW_VALUES);
inline constexpr auto GRADIENT_CHOICES = names_of(GRADIENT_PRESETS);
inline constexpr std::string_view MOTION_CHOICES[] = {"None",       "Slow Orbit", "Reverse Orbit", "Mirror Split",
                                                      "Auto Scale", "Wave",       "Color Flow"};

// The value of name in table, or fallback.
int named_value(std::span<const NamedValue> table, std::string_view name, int fallback);
int color_preset_value(std::string_view name, int fallback);

class CueForm;

enum class FormControl { entry, choice, level };

// One field of the form: its record member, its label and the control it shows in.
struct FormField {
    std::string_view key;
    std::string_view label;
    FormControl control;
    std::span<const std::string_view> choices = {};
    Observable<std::string>& (*text)(CueForm&) = nullptr;  // entry and choice fields
    Observable<int>& (*level)(CueForm&) = nullptr;         // level fields
};

class CueForm {
public:
    // name is the library's builder name field: renaming and deleting cues move it.
    explicit CueForm(Observable<std::string>& name);
    CueForm(const CueForm&) = delete;
    CueForm& operator=(const CueForm&) = delete;

    // Every field in the order the page lays them out.
    static std::span<const FormField> fields();
    static const FormField* field(std::string_view key);

    // The form as a cue record, members in the order a cue is written.
    Json form_data() const;
    // Each member of record that is present goes into its field. A level that is no
    // number leaves its field as it is; a choice outside its list is kept as stored
    // (the number 12, an unknown name) so writing the form back does not change it.
    void set_form(const Json& record);
    // What a field holds as a record member: the stored value it was loaded with while
    // the field still shows it, else its text or number.
    Json member(const FormField& field) const;

    // The hint under the buttons for the look type now chosen.
    std::string help_text() const;

    Observable<std::string>& name;
    Observable<std::string> apply_to{"All"};
    Observable<std::string> look{"Manual Pattern"};
    Observable<std::string> group{"Basic Geometry 1"};
    Observable<int> graphic{0};
    Observable<std::string> color{"White"};
    Observable<std::string> flow{"Stopped"};
    Observable<std::string> gradient{"Off"};
    Observable<std::string> motion{"None"};
    Observable<int> xpos{127};
    Observable<int> ypos{127};
    Observable<int> rotate{0};
    Observable<int> size{85};
    Observable<int> speed{30};
    Observable<int> master{85};
    Observable<int> strobe{0};

private:
    // Choice members loaded from outside their list, as they were stored.
    std::map<std::string, Json, std::less<>> kept_;
};

}  // namespace orvane
