#pragma once
// The library's cues held packed: a parsed JSON tree costs about 10 KB a full-state cue
// and a show holds thousands, while a cue is read whole only when it is recalled, edited,
// copied or saved. Each record is kept as its MessagePack bytes, which decode to the same
// value (so the file written from them is the file read), beside what its tile shows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "cues/cue_tiles.h"

namespace orvane {

// One record, never changed once made: a snapshot of the library shares them.
class PackedCue {
public:
    explicit PackedCue(const Json& record);
    // Bytes already packed, and the facts of the record they hold.
    PackedCue(std::vector<std::uint8_t> bytes, CueTileFacts tile) : bytes_(std::move(bytes)), tile_(std::move(tile)) {}

    Json record() const;
    const CueTileFacts& tile() const { return tile_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    CueTileFacts tile_;
};

class PackedCues {
public:
    struct Entry {
        std::string name;
        std::shared_ptr<const PackedCue> cue;
    };

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::string& name(std::size_t position) const { return entries_[position].name; }
    Json record(std::size_t position) const { return entries_[position].cue->record(); }
    const CueTileFacts& tile(std::size_t position) const { return entries_[position].cue->tile(); }

    void set(std::size_t position, const Json& record);
    void set(std::size_t position, std::shared_ptr<const PackedCue> cue) { entries_[position].cue = std::move(cue); }
    void append(std::string name, const Json& record);
    void append(std::string name, std::shared_ptr<const PackedCue> cue);
    void rename(std::size_t position, std::string name) { entries_[position].name = std::move(name); }
    // Keeps the entries keep() accepts, in their order.
    template <class Keep>
    void keep_if(Keep keep) {
        std::erase_if(entries_, [&](const Entry& entry) { return !keep(entry); });
    }

    // The library as one object in its order, decoded whole.
    Json to_object() const;
    // The cue file's text for it, as dump_json writes that object, decoding one record at
    // a time.
    std::string file_text() const;

private:
    std::vector<Entry> entries_;
};

}  // namespace orvane
