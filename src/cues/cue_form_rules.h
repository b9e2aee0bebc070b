#pragma once
// How a form cue becomes channel values: the values of both variants from a record
// (the form standing in for every member the record lacks), and which fixture takes
// which variant for an "Apply To" layout.
#include <string_view>
#include <vector>

#include "core/json.h"
#include "cues/cue_form.h"

namespace orvane {

// Channel key -> 0-255 over every key of both profiles; alternate differs from base
// only for "Mirror Split".
struct CueValues {
    Json base;
    Json alternate;
};
CueValues build_from_data(const Json& record, const CueForm& form);

enum class CueVariant { base, alternate };
struct CueTarget {
    int fixture;
    CueVariant variant;
};
// "Fixture {n}" outside 1-4 targets nothing; unknown text targets every fixture.
std::vector<CueTarget> target_fixtures_for_mode(std::string_view apply_to);

// The colour, style and gradient values of a record member: a preset name, a number, a
// whole number as text (colour only); fallback for anything else.
int color_member_value(const Json& member, int fallback);
int group_member_value(const Json& member, int fallback);
int gradient_member_value(const Json& member, int fallback);

}  // namespace orvane
