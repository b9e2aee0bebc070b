#include <gtest/gtest.h>

#include <string>

#include "persistence/json_io.h"

namespace orvane {
namespace {

// Members come back in the order of the file at every level, and a file written in that
// order reads back to the same text.
TEST(JsonTreeBuilderTest, MembersKeepTheirFileOrderThroughAReadAndAWrite) {
    const std::string text = R"({
  "zeta": {
    "y": 1,
    "b": [
      {
        "k": true,
        "a": null
      }
    ],
    "m": "text"
  },
  "alpha": 2.5,
  "Mid": []
})";
    const std::optional<Json> parsed = parse_json_text(text);
    ASSERT_TRUE(parsed);
    std::string keys;
    for (const auto& [key, value] : parsed->items()) keys += key + ",";
    EXPECT_EQ(keys, "zeta,alpha,Mid,");
    EXPECT_EQ(dump_json(*parsed), text);
}

// What the library's own reader makes of a member named twice: its first place, its last value.
TEST(JsonTreeBuilderTest, AMemberNamedTwiceKeepsItsFirstPlaceAndItsLastValue) {
    struct Case {
        const char* text;
    };
    const Case cases[] = {
        {R"({"a": 1, "b": 2, "a": 3})"},
        {R"({"x": {"a": 1, "a": {"deep": [1, 2]}}, "x": {"c": 4}, "y": 0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseNotes notes;
        const std::optional<Json> parsed = parse_json_text(c.text, nullptr, &notes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(dump_json(*parsed), dump_json(Json::parse(c.text)));
        EXPECT_FALSE(notes.duplicate_keys.empty());
    }
    // Past the size where members are found through an index as well.
    std::string many = "{";
    for (int n = 0; n < 40; ++n) many += "\"k" + std::to_string(n) + "\": " + std::to_string(n) + ", ";
    many += "\"k7\": \"again\", \"last\": 1}";
    ParseNotes notes;
    const std::optional<Json> parsed = parse_json_text(many, nullptr, &notes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dump_json(*parsed), dump_json(Json::parse(many)));
    EXPECT_EQ(parsed->size(), 41u);
    EXPECT_EQ(notes.duplicate_keys, std::vector<std::string>{"k7"});
}

TEST(JsonTreeBuilderTest, AnObjectOfAHundredThousandMembersIsRead) {
    constexpr int COUNT = 100000;
    std::string text = "{";
    for (int n = 0; n < COUNT; ++n) {
        if (n) text += ",";
        text += "\"Cue " + std::to_string(COUNT - n) + "\": {\"name\": \"Cue " + std::to_string(COUNT - n) +
                "\", \"graphic\": " + std::to_string(n % 256) + "}";
    }
    text += "}";
    ParseNotes notes;
    const std::optional<Json> parsed = parse_json_text(text, nullptr, &notes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), static_cast<std::size_t>(COUNT));
    EXPECT_EQ(parsed->begin().key(), "Cue 100000");
    EXPECT_EQ((--parsed->end()).key(), "Cue 1");
    EXPECT_EQ((*parsed)["Cue 5"]["graphic"], (COUNT - 5) % 256);
    EXPECT_TRUE(notes.duplicate_keys.empty());
}

TEST(JsonTreeBuilderTest, ABrokenFileIsRefusedWithItsPlace) {
    std::string error;
    EXPECT_FALSE(parse_json_text("{\"a\": 1,\n \"b\" 2}", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

}  // namespace
}  // namespace orvane
