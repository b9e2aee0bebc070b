/*
 * Packs each cue record to bytes and unpacks it on demand, so the library need not hold its cues
 * as trees. Packing takes the tile's facts at the same moment, while the record is still at hand.
 * Unpacking runs the parser into a builder that fills nested containers in place; to_object and
 * file_text both go through it, one record after another.
 */
#include "cues/packed_cues.h"

#include "persistence/json_io.h"

namespace orvane {
namespace {

using Records = Json::object_t::Container;

std::vector<std::uint8_t> pack(const Json& record) {
    std::vector<std::uint8_t> bytes = Json::to_msgpack(record);
    // Writing may leave spare capacity, which would otherwise be held for as long as the cue is.
    bytes.shrink_to_fit();
    return bytes;
}

// Builds the tree of packed bytes whose maps name each member once, as every record held
// does (the file's reader merged what was named twice): members are appended, never
// searched for, so a record of many members decodes in linear time.
class AppendingBuilder {
public:
    Json& result() { return root_; }

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return place(Json(value)); }
    bool string(std::string& value) { return place(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return place(Json::binary(std::move(value))); }
    bool start_object(std::size_t members) {
        Json* slot = slot_for(Json(Json::value_t::object));
        // A size of -1 means the parser does not know the count; reserving that much would fail.
        if (members != static_cast<std::size_t>(-1)) records_of(*slot).reserve(members);
        open_.push_back(slot);
        return true;
    }
    bool key(std::string& name) {
        Records& members = records_of(*open_.back());
        members.emplace_back(std::move(name), Json());
        // The value comes in a later call, and member_ keeps its place until then. A nested object
        // moves member_ on, and the next key of the outer one sets it anew.
        member_ = &members.back().second;
        return true;
    }
    bool start_array(std::size_t elements) {
        Json* slot = slot_for(Json(Json::value_t::array));
        if (elements != static_cast<std::size_t>(-1)) slot->get_ref<Json::array_t&>().reserve(elements);
        open_.push_back(slot);
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        // record() ignores the result of sax_parse, so a failed parse has to leave by exception.
        throw error;
    }

private:
    // The cast reaches the plain vector under the ordered object, whose emplace_back does not look
    // for an equal key.
    static Records& records_of(Json& object) { return static_cast<Records&>(object.get_ref<Json::object_t&>()); }
    Json* slot_for(Json&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.get_ref<Json::array_t&>().push_back(std::move(value));
            return &container.back();
        }
        *member_ = std::move(value);
        return member_;
    }
    bool place(Json&& value) {
        slot_for(std::move(value));
        return true;
    }

    Json root_;
    // The pointers stay good because a container gets no new element while one of its children is
    // open, so its storage does not move.
    std::vector<Json*> open_;
    Json* member_ = nullptr;
};

}  // namespace

PackedCue::PackedCue(const Json& record) : bytes_(pack(record)), tile_(cue_tile_facts(record)) {}

Json PackedCue::record() const {
    AppendingBuilder builder;
    Json::sax_parse(bytes_.begin(), bytes_.end(), &builder, nlohmann::detail::input_format_t::msgpack);
    return std::move(builder.result());
}

void PackedCues::set(std::size_t position, const Json& record) {
    // Puts in a new PackedCue, so a holder of the earlier pointer keeps the earlier record.
    entries_[position].cue = std::make_shared<const PackedCue>(record);
}

void PackedCues::append(std::string name, const Json& record) {
    append(std::move(name), std::make_shared<const PackedCue>(record));
}

void PackedCues::append(std::string name, std::shared_ptr<const PackedCue> cue) {
    entries_.push_back({std::move(name), std::move(cue)});
}

Json PackedCues::to_object() const {
    Json object = Json::object();
    // The object's own storage: appending through it skips its search of every name.
    auto& out = static_cast<Records&>(object.get_ref<Json::object_t&>());
    out.reserve(entries_.size());
    // Relies on the names being distinct, since a repeated one would appear twice in the object.
    for (const Entry& entry : entries_) out.emplace_back(entry.name, entry.cue->record());
    return object;
}

std::string PackedCues::file_text() const {
    // With no cues, the code below would leave a blank line between the braces.
    if (entries_.empty()) return "{}";
    std::string text = "{\n";
    bool first = true;
    for (const Entry& entry : entries_) {
        if (!first) text += ",\n";
        first = false;
        text += "  ";
        append_json(Json(entry.name), text, 1);
        text += ": ";
        append_json(entry.cue->record(), text, 1);
    }
    text += "\n}";
    return text;
}

}  // namespace orvane
