#pragma once
// Builds a Json tree from the parser's events. The library's own builder finds each new
// member by a linear search of its object, so an object of n members costs n * n / 2
// comparisons: minutes for a 100,000-cue library. This one keeps a hashed index of the
// members of each large open object while it is read, and the tree it builds is the same
// (members in file order; a member named twice keeps its first place and its last value).
#include <cstddef>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json.h"

namespace orvane {

class JsonTreeBuilder {
public:
    // Called for each member named twice in an object nested at most this deep.
    explicit JsonTreeBuilder(std::vector<std::string>* duplicate_keys = nullptr, int watched_depth = 2)
        : duplicates_(duplicate_keys), watched_depth_(watched_depth) {}

    Json& result() { return root_; }

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return place(Json(value)); }
    bool string(std::string& value) { return place(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return place(Json::binary(value)); }
    bool start_object(std::size_t);
    bool key(std::string& name);
    bool end_object();
    bool start_array(std::size_t);
    bool end_array();
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    struct Open {
        Json* value;
        // Filled only once the object has more members than a linear search handles well.
        std::unordered_map<std::string, std::size_t> index;
    };
    bool place(Json&& value);
    Json* slot_for(Json&& value);
    Json::object_t& top_object() { return open_.back().value->get_ref<Json::object_t&>(); }

    Json root_;
    std::vector<Open> open_;
    Json* member_ = nullptr;  // where the value after a key goes
    int object_depth_ = 0;
    std::vector<std::string>* duplicates_;
    int watched_depth_;
};

}  // namespace orvane
