/*
 * Passes each redraw request on to the registered views, in the order they were added. The list
 * holds plain pointers and owns nothing, so a view has to be removed before it is destroyed. The
 * loops walk the list itself, so no view may be added or removed while a request is being passed
 * on.
 */
#include "ui/host/page_views.h"

#include <algorithm>

namespace orvane {

void PageViews::add(Views* views) {
    if (views) views_.push_back(views);
}

void PageViews::remove(Views* views) {
    std::erase(views_, views);
}

void PageViews::rebind_model_widgets() {
    for (Views* views : views_) views->rebind_model_widgets();
}

void PageViews::update_highlights() {
    for (Views* views : views_) views->update_highlights();
}

void PageViews::refresh_previews() {
    for (Views* views : views_) views->refresh_previews();
}

void PageViews::refresh_info() {
    for (Views* views : views_) views->refresh_info();
}

void PageViews::update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) {
    for (Views* views : views_) views->update_effect_trigger_buttons(fixture_index, effect_key);
}

void PageViews::refresh_cue_views() {
    for (Views* views : views_) views->refresh_cue_views();
}

void PageViews::refresh_midi_mapping_table() {
    for (Views* views : views_) views->refresh_midi_mapping_table();
}

void PageViews::highlight_midi_mapping_row(const std::string& key) {
    for (Views* views : views_) views->highlight_midi_mapping_row(key);
}

// The first view that has a selected key answers, and the views after it are not asked.
std::optional<std::string> PageViews::current_selected_midi_mapping_key() {
    for (Views* views : views_)
        if (auto key = views->current_selected_midi_mapping_key()) return key;
    return std::nullopt;
}

}  // namespace orvane
