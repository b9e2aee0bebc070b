/*
 * Packs JSON text straight into PackedCues and holds the result against a tree parsed from the
 * same text. One helper runs the packer as the parser's event sink, another compares both routes:
 * acceptance, error, notes, then written text, packed bytes and tile facts of each record. Most
 * inputs have no hand-written result, as the tree parser gives the expected one. The last test
 * skips the parser and checks records appended, replaced and shared between copies in memory.
 */
#include "cues/packed_cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cues/cue_file_packer.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// A record named "R" holding a map of count members, or an array of count elements.
std::string wide(bool map, int count) {
    // For example, wide(true, 2) gives {"R": {"k0": 0,"k1": 1}} and wide(false, 2) gives {"R":
    // [0,1]}.
    std::string text = map ? R"({"R": {)" : R"({"R": [)";
    for (int n = 0; n < count; ++n) {
        if (n) text += ',';
        if (map) text += "\"k" + std::to_string(n) + "\": ";
        // Cycling through 0 to 299 mixes integers that MessagePack stores in one, two and three
        // bytes, once count is large enough.
        text += std::to_string(n % 300);
    }
    return text + (map ? "}}" : "]}");
}

std::string with_string_of(std::size_t length) {
    return R"({"R": {"name": ")" + std::string(length, 'x') + R"(", "color": ")" + std::string(length, 'c') + "\"}}";
}

// parsed and object are separate because a text such as 5 parses well and still holds no records.
struct Read {
    bool parsed;
    bool object;
    PackedCues cues;
    ParseNotes notes;
    std::string error;
};

Read packed(const std::string& text, int max_depth = JSON_MAX_DEPTH) {
    Read read{};
    // The packer and the parser both report into read.notes, so read has to exist before the
    // packer and outlive its use.
    CueFilePacker packer(&read.notes.duplicate_keys);
    read.parsed = parse_json_events(text, packer, &read.error, &read.notes, max_depth);
    read.object = packer.read_object();
    read.cues = packer.take();
    return read;
}

void expect_same_as_tree(const std::string& text) {
    ParseNotes tree_notes;
    std::string tree_error;
    const std::optional<Json> tree = parse_json_text(text, &tree_error, &tree_notes);
    const Read read = packed(text);
    // A failed ASSERT leaves only this helper, so a caller's loop still goes on to its next text.
    ASSERT_EQ(read.parsed, tree.has_value()) << read.error;
    EXPECT_EQ(read.error, tree_error);
    EXPECT_EQ(read.notes.duplicate_keys, tree_notes.duplicate_keys);
    EXPECT_EQ(read.notes.lone_surrogates, tree_notes.lone_surrogates);
    if (!tree) return;
    EXPECT_EQ(read.object, tree->is_object());
    if (!tree->is_object()) return;
    // The loop below indexes the cues by the tree's positions, so a differing count has to stop
    // here.
    ASSERT_EQ(read.cues.size(), tree->size());
    EXPECT_EQ(read.cues.file_text(), dump_json(*tree));
    EXPECT_EQ(read.cues.to_object(), *tree);
    std::size_t position = 0;
    for (const auto& [name, record] : tree->items()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read.cues.name(position), name);
        // The shortest form of each value, as packing the tree gives it.
        EXPECT_EQ(read.cues.entries()[position].cue->bytes(), Json::to_msgpack(record));
        const CueTileFacts facts = cue_tile_facts(record);
        const CueTileFacts& held = read.cues.tile(position);
        EXPECT_EQ(held.color, facts.color);
        EXPECT_EQ(held.preview.group, facts.preview.group);
        EXPECT_EQ(held.preview.graphic, facts.preview.graphic);
        EXPECT_EQ(held.preview.color, facts.preview.color);
        EXPECT_EQ(held.preview.effect, facts.preview.effect);
        EXPECT_EQ(held.preview.size, facts.preview.size);
        EXPECT_EQ(held.preview.color_value, facts.preview.color_value);
        ++position;
    }
}

// Packing straight from the parser holds what reading the file into a tree holds: every
// value, in file order, the same notes and the same refusals, and writes the same text.
TEST(PackedCuesTest, PackingFromTheParserHoldsWhatTheTreeHolds) {
    // MessagePack changes its length header above 15 and 65535 elements, and above 31, 255 and
    // 65535 string bytes, so those sizes come in pairs on either side of each limit. The integers
    // are paired likewise, for example 127 with 128 and -32 with -33. The broken texts check that
    // both routes refuse with the same message.
    const std::vector<std::string> texts = {
        "{}",
        R"({"A": {"name": "A", "color": "Blue", "size": 40, "graphic": 3, "look": "Wave", "group": 2}})",
        R"({"ints": [0, 127, 128, 255, 256, 65535, 65536, 4294967295, 4294967296, 18446744073709551615,
            -1, -32, -33, -128, -129, -32768, -32769, -2147483648, -2147483649, -9223372036854775808]})",
        R"({"reals": [0.5, 0.1, 120.0, -0.0, 1e300, -1e-300, 3.4028234663852886e38, 1e-45, 16777217.0]})",
        R"({"s": "replaced", "n": 5, "m": -7, "f": 2.5, "z": null, "t": true, "e": {}, "a": []})",
        R"({"nested": [1, [2, [3, {"k": [{}, []]}]]], "o": {"a": {"b": [], "c": {"d": null}}}})",
        R"({"A": {"x": 1, "y": 2, "x": {"again": true}}, "B": 1, "A": {"z": 1, "z": 2}})",
        R"({"deep": {"v": {"k": 1, "k": 2}}, "listed": [{"k": 1, "k": [2]}]})",
        R"({"facts": {"color": {"r": 1}, "size": [1], "graphic": "7"}, "twice": {"color": "Blue", "color": "Red"}})",
        R"({"numbers": {"color": 12, "group": 300, "graphic": -4, "size": 1.5, "look": 3}})",
        R"({"\ud800A": {"name": "x\udc00y", "color": "\ud83d\ude00"}})",
        R"({"é ü": {"name": "\u00e9\u4e2d", "tab\there": "\"quoted\" \\ back"}})",
        "[1, 2]",
        "\"text\"",
        "5",
        R"({"A": {"x": 1,}})",
        R"({"A": )",
        R"({"A": 1e999})",
        R"({"A": {"x": 1}} trailing)",
        wide(false, 15),
        wide(false, 16),
        wide(false, 65535),
        wide(false, 65536),
        wide(true, 15),
        wide(true, 16),
        wide(true, 40),
        wide(true, 65536),
        with_string_of(0),
        with_string_of(31),
        with_string_of(32),
        with_string_of(255),
        with_string_of(256),
        with_string_of(65535),
        with_string_of(65536),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 120));
        expect_same_as_tree(text);
    }
}

TEST(PackedCuesTest, ANameGivenTwiceInALongMapIsMergedAndNamed) {
    std::string text = R"({"R": {)";
    for (int n = 0; n < 40; ++n) text += "\"k" + std::to_string(n) + "\": " + std::to_string(n) + ", ";
    // Inside R, k7 and k39 come a second time and the later value wins. The last "k7" stands
    // outside R and is a record of its own, not a repeat, so the notes name k7 only once.
    text += R"("k7": "again", "k39": [1], "last": 1}, "k7": 2})";
    expect_same_as_tree(text);
    const Read read = packed(text);
    EXPECT_EQ(read.notes.duplicate_keys, (std::vector<std::string>{"k7", "k39"}));
    EXPECT_EQ(read.cues.record(0)["k7"], "again");
}

TEST(PackedCuesTest, TooDeepAFileIsRefusedAsTheTreeRefusesIt) {
    const std::string text = R"({"A": {"b": [[[{"c": 1}]]]}})";
    // The text nests six containers: two objects, three arrays and the innermost object. Limits 3
    // and 5 are below that depth and 6 equals it.
    for (int depth : {3, 5, 6}) {
        SCOPED_TRACE(depth);
        std::string tree_error;
        const std::optional<Json> tree = parse_json_text(text, &tree_error, nullptr, depth);
        const Read read = packed(text, depth);
        EXPECT_EQ(read.parsed, tree.has_value());
        EXPECT_EQ(read.error, tree_error);
    }
}

// A record stored from memory is held the same way as one read from a file.
TEST(PackedCuesTest, ARecordStoredFromMemoryDecodesToItself) {
    const Json records[] = {
        Json{{"name", "A"}, {"color", "Blue"}, {"size", 40}, {"level", -3}, {"ratio", 0.62}, {"on", true}},
        Json::object(),
        Json("not an object"),
        Json(nullptr),
        Json{{"fixture_snapshots", Json::array({Json{{"index", 0}, {"values", Json{{"x_pos", 12}}}}})}},
    };
    PackedCues cues;
    for (const Json& record : records) cues.append("Cue " + std::to_string(cues.size()), record);
    for (std::size_t n = 0; n < cues.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cues.record(n), records[n]);
        // Json equality takes 40 and 40.0 as the same value, so the written text is compared as
        // well.
        EXPECT_EQ(dump_json(cues.record(n)), dump_json(records[n]));
        EXPECT_EQ(cues.tile(n).color, cue_color(records[n]));
    }
    cues.set(1, Json{{"color", "Red"}});
    EXPECT_EQ(cues.tile(1).color, cue_color(Json{{"color", "Red"}}));
    const PackedCues snapshot = cues;  // shares the records
    // The snapshot still shares this record, so set() has to put a new one in its place and not
    // write into the shared one.
    cues.set(0, Json::object());
    EXPECT_EQ(snapshot.record(0), records[0]);
    EXPECT_EQ(cues.record(0), Json::object());
}

}  // namespace
}  // namespace orvane
