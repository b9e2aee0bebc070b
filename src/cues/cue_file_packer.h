#pragma once
// Reads a cue file straight into packed records: each record's MessagePack bytes are
// written as the parser reads it, so a show-size file never becomes a tree of ten
// thousand nodes a cue only to be packed and freed. What it holds is what packing the
// tree would hold: a member named twice keeps its first place and its last value, and is
// named as the tree's reading names it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/json.h"
#include "cues/packed_cues.h"
#include "persistence/json_io.h"

namespace orvane {

class CueFilePacker final : public JsonEvents {
public:
    explicit CueFilePacker(std::vector<std::string>* duplicate_keys = nullptr) : duplicates_(duplicate_keys) {}

    // After a parse: whether the file held an object, and its records.
    bool read_object() const { return root_ == Root::object; }
    PackedCues take() { return std::move(cues_); }

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(Json::number_integer_t value) override;
    bool number_unsigned(Json::number_unsigned_t value) override;
    bool number_float(Json::number_float_t value, const std::string&) override;
    bool string(std::string& value) override;
    bool binary(Json::binary_t& value) override;
    bool start_object(std::size_t) override;
    bool key(std::string& name) override;
    bool end_object() override;
    bool start_array(std::size_t) override;
    bool end_array() override;
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override;

private:
    enum class Root { none, object, other };
    // A container's header, written at its widest and made as short as its count allows
    // once the record ends.
    struct Header {
        std::size_t at;
        std::uint32_t count;
        bool map;
    };
    struct Open {
        std::size_t header;
        std::size_t keys_from;  // where this map's names start in keys_
        // Every name of a map past a few members, so a long one is not searched through.
        std::unique_ptr<std::unordered_set<std::string>> many;
    };
    struct KeySeen {
        std::size_t hash;
        std::size_t at;
        std::size_t length;
    };

    // Whether the value belongs to a record being packed; starts a root-level one.
    bool in_record();
    // make: the value as Json, for a record that is only it or a tile fact; write: its bytes.
    template <class Make, class Write>
    bool scalar(Make make, Write write);
    void counted();
    void open(bool map);
    void close();
    // Whether the open map named this before; at: where its text stands in bytes_.
    bool seen_before(const std::string& name, std::size_t at);
    void finish_record(std::vector<std::uint8_t> bytes, bool decode);
    void finish_scalar_record(const Json& record);
    void store(std::shared_ptr<const PackedCue> cue);
    std::vector<std::uint8_t> compacted() const;
    void note_duplicate(const std::string& name, int object_depth);

    Root root_ = Root::none;
    PackedCues cues_;
    std::unordered_map<std::string, std::size_t> positions_;
    std::string name_;
    std::size_t replaces_ = SIZE_MAX;  // the position a repeated name's record goes to
    std::vector<std::uint8_t> bytes_;
    std::vector<Header> headers_;
    std::vector<Open> open_;
    std::vector<KeySeen> keys_;
    int open_maps_ = 0;
    // The record's own members a tile shows, and whether they must be read from the
    // decoded record instead (a container, or a name given twice somewhere).
    Json facts_;
    bool fact_pending_ = false;
    std::string fact_key_;
    bool decode_ = false;
    std::vector<std::string>* duplicates_;
};

}  // namespace orvane
