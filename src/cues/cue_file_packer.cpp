/*
 * Packs a cue file into MessagePack while the JSON text is being parsed, one record per cue,
 * without building a tree of the whole file. Parser events arrive in text order: a key at the top
 * names a cue, and the value after it is written into a byte buffer. Containers get a wide
 * placeholder header whose count grows as members arrive; when the outermost one closes, the
 * buffer is compacted and stored under the name. Values wanted for the cue tile are picked out on
 * the way.
 */
#include "cues/cue_file_packer.h"

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "persistence/json_tree_builder.h"

namespace orvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A header is written at its widest, a marker and four bytes of count.
constexpr std::size_t WIDE_HEADER = 5;
// Past this many names a map's names are kept in a set rather than searched.
constexpr std::size_t SEARCHED_NAMES = 32;
constexpr std::size_t DUPLICATES_NAMED = 5;
// Depth 1 is the cue names and depth 2 the members of a cue; names repeated deeper are merged
// without a note.
constexpr int WATCHED_OBJECT_DEPTH = 2;

// Highest byte first, as MessagePack requires: 0x1234 goes out as 12 34.
template <class T>
void put_big_endian(Bytes& out, T value) {
    for (int shift = static_cast<int>(sizeof(T) - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Writes the low width bytes of value after the marker, so 200 with width 1 and marker cc gives cc
// c8.
void put_marked(Bytes& out, std::uint8_t marker, std::uint64_t value, int width) {
    out.push_back(marker);
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The shortest form of each, as the library's own MessagePack writer chooses it, so the
// bytes are those packing the parsed tree would give.
void put_unsigned(Bytes& out, std::uint64_t value) {
    if (value < 128) {
        out.push_back(static_cast<std::uint8_t>(value));
    } else if (value <= 0xff) {
        put_marked(out, 0xcc, value, 1);
    } else if (value <= 0xffff) {
        put_marked(out, 0xcd, value, 2);
    } else if (value <= 0xffffffff) {
        put_marked(out, 0xce, value, 4);
    } else {
        put_marked(out, 0xcf, value, 8);
    }
}

void put_integer(Bytes& out, std::int64_t value) {
    if (value >= 0) {
        put_unsigned(out, static_cast<std::uint64_t>(value));
        return;
    }
    // Two's complement keeps the low bytes right at any width: -5 becomes the single byte fb, and
    // -200 becomes d1 ff 38.
    const auto bits = static_cast<std::uint64_t>(value);
    if (value >= -32) {
        out.push_back(static_cast<std::uint8_t>(bits));
    } else if (value >= INT8_MIN) {
        put_marked(out, 0xd0, bits, 1);
    } else if (value >= INT16_MIN) {
        put_marked(out, 0xd1, bits, 2);
    } else if (value >= INT32_MIN) {
        put_marked(out, 0xd2, bits, 4);
    } else {
        put_marked(out, 0xd3, bits, 8);
    }
}

void put_float(Bytes& out, double value) {
    const auto narrow = static_cast<float>(value);
    // Narrowed only when nothing is lost: 0.5 takes four bytes, while 0.1 changes as a float and
    // so keeps eight.
    const bool fits = value >= static_cast<double>(std::numeric_limits<float>::lowest()) &&
                      value <= static_cast<double>(std::numeric_limits<float>::max()) &&
                      static_cast<double>(narrow) == value;
    if (fits) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &narrow, sizeof bits);
        out.push_back(0xca);
        put_big_endian(out, bits);
        return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.push_back(0xcb);
    put_big_endian(out, bits);
}

void put_string(Bytes& out, std::string_view text) {
    const std::size_t length = text.size();
    if (length <= 31) {
        out.push_back(static_cast<std::uint8_t>(0xa0 | length));
    } else if (length <= 0xff) {
        put_marked(out, 0xd9, length, 1);
    } else if (length <= 0xffff) {
        put_marked(out, 0xda, length, 2);
    } else {
        put_marked(out, 0xdb, length, 4);
    }
    out.insert(out.end(), text.begin(), text.end());
}

// Must agree with put_header on both thresholds, because compacted reserves its output from these
// sizes.
std::size_t header_size(std::uint32_t count) {
    return count <= 15 ? 1 : count <= 0xffff ? 3 : WIDE_HEADER;
}

void put_header(Bytes& out, bool map, std::uint32_t count) {
    if (count <= 15) {
        out.push_back(static_cast<std::uint8_t>((map ? 0x80 : 0x90) | count));
    } else if (count <= 0xffff) {
        put_marked(out, map ? 0xde : 0xdc, count, 2);
    } else {
        put_marked(out, map ? 0xdf : 0xdd, count, 4);
    }
}

}  // namespace

template <class Make, class Write>
bool CueFilePacker::scalar(Make make, Write write) {
    // When the top level is not an object, events are swallowed and parsing goes on to the end, so
    // a syntax error further down is still reported. The wrong root is noticed afterwards through
    // read_object.
    if (root_ != Root::object) {
        if (root_ == Root::none) root_ = Root::other;
        return true;
    }
    if (open_.empty()) {
        finish_scalar_record(make());
        return true;
    }
    counted();
    if (fact_pending_) {
        // The value is built as Json only here and for a cue that is a bare scalar; other values
        // go straight to bytes.
        facts_[fact_key_] = make();
        fact_pending_ = false;
    }
    write(bytes_);
    return true;
}

bool CueFilePacker::null() {
    return scalar([] { return Json(nullptr); }, [](Bytes& out) { out.push_back(0xc0); });
}

bool CueFilePacker::boolean(bool value) {
    return scalar([value] { return Json(value); }, [value](Bytes& out) { out.push_back(value ? 0xc3 : 0xc2); });
}

bool CueFilePacker::number_integer(Json::number_integer_t value) {
    return scalar([value] { return Json(value); }, [value](Bytes& out) { put_integer(out, value); });
}

bool CueFilePacker::number_unsigned(Json::number_unsigned_t value) {
    return scalar([value] { return Json(value); }, [value](Bytes& out) { put_unsigned(out, value); });
}

bool CueFilePacker::number_float(Json::number_float_t value, const std::string&) {
    return scalar([value] { return Json(value); }, [value](Bytes& out) { put_float(out, value); });
}

bool CueFilePacker::string(std::string& value) {
    return scalar([&value] { return Json(value); }, [&value](Bytes& out) { put_string(out, value); });
}

bool CueFilePacker::binary(Json::binary_t& value) {
    return scalar([&value] { return Json::binary(value); },
                  [&value](Bytes& out) {
                      const Bytes packed = Json::to_msgpack(Json::binary(value));
                      out.insert(out.end(), packed.begin(), packed.end());
                  });
}

bool CueFilePacker::start_object(std::size_t) {
    open(true);
    return true;
}

bool CueFilePacker::start_array(std::size_t) {
    open(false);
    return true;
}

bool CueFilePacker::end_object() {
    close();
    return true;
}

bool CueFilePacker::end_array() {
    close();
    return true;
}

bool CueFilePacker::key(std::string& name) {
    if (root_ != Root::object) return true;
    if (open_.empty()) {
        // A cue's name: one named again keeps its first place and takes the later record.
        replaces_ = SIZE_MAX;
        if (const auto found = positions_.find(name); found != positions_.end()) {
            replaces_ = found->second;
            note_duplicate(name, 1);
        }
        name_ = name;
        return true;
    }
    put_string(bytes_, name);
    // The name was just appended, so its text starts its own length before the end of the buffer,
    // past the string header.
    if (seen_before(name, bytes_.size() - name.size())) {
        // Decoding merges the two the same way the tree does.
        decode_ = true;
        note_duplicate(name, 1 + open_maps_);
    }
    // A map counts its keys here and an array its values in counted. A repeated key is counted
    // too, since both pairs are in the bytes until the record is decoded.
    ++headers_[open_.back().header].count;
    // Applies to direct members of the cue alone; the flag is used up by the value event that
    // follows.
    fact_pending_ = open_.size() == 1 && cue_tile_fact_key(name);
    if (fact_pending_) fact_key_ = name;
    return true;
}

bool CueFilePacker::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    // Thrown as what it is, so the reader can say where the text went wrong.
    if (const auto* syntax = dynamic_cast<const Json::parse_error*>(&error)) throw *syntax;
    if (const auto* range = dynamic_cast<const Json::out_of_range*>(&error)) throw *range;
    throw std::runtime_error(error.what());
}

void CueFilePacker::counted() {
    Header& parent = headers_[open_.back().header];
    if (!parent.map) ++parent.count;
}

void CueFilePacker::open(bool map) {
    // The outermost object is not packed: it just fixes the root kind, and open_ stays empty
    // between cues.
    if (root_ == Root::none) {
        root_ = map ? Root::object : Root::other;
        return;
    }
    if (root_ == Root::other) return;
    if (open_.empty()) {
        bytes_.clear();
        headers_.clear();
        keys_.clear();
        facts_ = map ? Json::object() : Json();
        fact_pending_ = false;
        decode_ = false;
    } else {
        counted();
        if (fact_pending_) decode_ = true;  // a tile fact that is a container: read from the record
        fact_pending_ = false;
    }
    // The final count is unknown here, so five zero bytes hold the place. The header's offset is
    // kept and not a pointer, because the buffer may move as it grows.
    headers_.push_back({bytes_.size(), 0, map});
    bytes_.insert(bytes_.end(), WIDE_HEADER, 0);
    open_.push_back({headers_.size() - 1, keys_.size(), nullptr});
    if (map) ++open_maps_;
}

void CueFilePacker::close() {
    // The end of the whole file's object also lands here, with open_ empty, and must not finish a
    // record.
    if (root_ != Root::object || open_.empty()) return;
    if (headers_[open_.back().header].map) --open_maps_;
    // Drops the names of the container just closed, so the parent's names are again the tail that
    // seen_before searches.
    keys_.resize(open_.back().keys_from);
    open_.pop_back();
    if (open_.empty()) finish_record(compacted(), decode_);
}

bool CueFilePacker::seen_before(const std::string& name, std::size_t at) {
    Open& map = open_.back();
    // Once a map has its set, keys_ no longer grows for it and the set alone answers.
    if (map.many) return !map.many->insert(name).second;
    const std::size_t hash = std::hash<std::string_view>{}(name);
    for (std::size_t n = map.keys_from; n < keys_.size(); ++n) {
        const KeySeen& seen = keys_[n];
        // Hash and length are compared first; the bytes settle a collision. Names are read back
        // from the buffer, so no second copy is kept for small maps.
        if (seen.hash == hash && seen.length == name.size() &&
            std::memcmp(bytes_.data() + seen.at, name.data(), name.size()) == 0) {
            return true;
        }
    }
    keys_.push_back({hash, at, name.size()});
    // The 33rd distinct name moves the map to a set, filled from the 33 names seen so far.
    if (keys_.size() - map.keys_from > SEARCHED_NAMES) {
        map.many = std::make_unique<std::unordered_set<std::string>>();
        for (std::size_t n = map.keys_from; n < keys_.size(); ++n) {
            const KeySeen& seen = keys_[n];
            map.many->emplace(reinterpret_cast<const char*>(bytes_.data()) + seen.at, seen.length);
        }
    }
    return false;
}

// Headers were recorded in the order they were opened, so one forward pass copies the bytes
// between them and writes each at its shortest. A map of three members shrinks from five header
// bytes to one.
std::vector<std::uint8_t> CueFilePacker::compacted() const {
    std::size_t size = bytes_.size();
    for (const Header& header : headers_) size -= WIDE_HEADER - header_size(header.count);
    Bytes out;
    out.reserve(size);
    std::size_t from = 0;
    for (const Header& header : headers_) {
        out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(header.at));
        put_header(out, header.map, header.count);
        from = header.at + WIDE_HEADER;
    }
    out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(from), bytes_.end());
    return out;
}

void CueFilePacker::finish_record(std::vector<std::uint8_t> bytes, bool decode) {
    if (decode) {
        // The tree's own reader merges a member named twice, and finds names in a long map
        // through an index.
        JsonTreeBuilder merged;
        // The merged tree is packed afresh, so the stored record has one value per name and facts
        // taken from the whole record.
        Json::sax_parse(bytes.begin(), bytes.end(), &merged, nlohmann::detail::input_format_t::msgpack);
        store(std::make_shared<const PackedCue>(merged.result()));
    } else {
        store(std::make_shared<const PackedCue>(std::move(bytes), cue_tile_facts(facts_)));
    }
}

void CueFilePacker::finish_scalar_record(const Json& record) {
    store(std::make_shared<const PackedCue>(record));
}

void CueFilePacker::store(std::shared_ptr<const PackedCue> cue) {
    if (replaces_ != SIZE_MAX) {
        cues_.set(replaces_, std::move(cue));
        return;
    }
    // The position is taken before the append, when size is the index the new cue will get, and
    // name_ is used here before it is moved away.
    positions_.emplace(name_, cues_.size());
    cues_.append(std::move(name_), std::move(cue));
}

void CueFilePacker::note_duplicate(const std::string& name, int object_depth) {
    if (!duplicates_ || object_depth > WATCHED_OBJECT_DEPTH || duplicates_->size() >= DUPLICATES_NAMED) return;
    duplicates_->push_back(name);
}

}  // namespace orvane
