#include "persistence/json_tree_builder.h"

namespace orvane {
namespace {
constexpr std::size_t LINEAR_SEARCH_MEMBERS = 16;
constexpr std::size_t DUPLICATES_NAMED = 5;
}  // namespace

Json* JsonTreeBuilder::slot_for(Json&& value) {
    if (open_.empty()) {
        root_ = std::move(value);
        return &root_;
    }
    Json& container = *open_.back().value;
    if (container.is_array()) {
        container.get_ref<Json::array_t&>().push_back(std::move(value));
        return &container.back();
    }
    *member_ = std::move(value);
    return member_;
}

bool JsonTreeBuilder::place(Json&& value) {
    slot_for(std::move(value));
    return true;
}

bool JsonTreeBuilder::start_object(std::size_t) {
    Json* slot = slot_for(Json(Json::value_t::object));
    open_.push_back({slot, {}});
    ++object_depth_;
    return true;
}

bool JsonTreeBuilder::key(std::string& name) {
    Open& object = open_.back();
    // The vector underneath: no search of the map's own, the index below rules names out.
    Json::object_t::Container& members = top_object();
    std::size_t at = members.size();
    if (!object.index.empty()) {
        const auto found = object.index.find(name);
        if (found != object.index.end()) at = found->second;
    } else {
        for (std::size_t n = 0; n < members.size(); ++n) {
            if (members[n].first == name) {
                at = n;
                break;
            }
        }
    }
    if (at < members.size()) {
        if (duplicates_ && object_depth_ <= watched_depth_ && duplicates_->size() < DUPLICATES_NAMED) {
            duplicates_->push_back(name);
        }
        member_ = &members[at].second;
        return true;
    }
    members.emplace_back(name, Json());
    if (!object.index.empty()) {
        object.index.emplace(std::move(name), at);
    } else if (members.size() > LINEAR_SEARCH_MEMBERS) {
        for (std::size_t n = 0; n < members.size(); ++n) object.index.emplace(members[n].first, n);
    }
    member_ = &members.back().second;
    return true;
}

bool JsonTreeBuilder::end_object() {
    open_.pop_back();
    --object_depth_;
    return true;
}

bool JsonTreeBuilder::start_array(std::size_t) {
    Json* slot = slot_for(Json(Json::value_t::array));
    open_.push_back({slot, {}});
    return true;
}

bool JsonTreeBuilder::end_array() {
    open_.pop_back();
    return true;
}

}  // namespace orvane
