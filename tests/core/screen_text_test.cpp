/*
 * Checks the helpers that make text fit to show: one strips control and direction characters and
 * replaces broken UTF-8, one turns a byte position into a line and column, and one turns an
 * exception into a readable message. Each is fed literal input and compared with the exact text,
 * or its start, that a user would see.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/json.h"
#include "core/text.h"

namespace orvane {
namespace {

TEST(ScreenText, RemovesWhatCouldHideOrReorderText) {
    struct Case {
        std::string text;
        bool lines;
        std::string want;
    };
    // Without lines, each of tab, carriage return and newline becomes a space, so "\r\n" leaves
    // two; with lines, the carriage return goes and the others stay. Only the escape byte is
    // removed, so "[31m" remains as plain text. Each undecodable byte gives its own replacement
    // character: the cut two-byte sequence yields two.
    for (const Case& c : std::initializer_list<Case>{
             {"plain text", false, "plain text"},
             {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\x86", false, "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\x86"},
             {"a\x07"
              "b\x1b[31mc\x7f"
              "d",
              false, "ab[31mcd"},
             {"one\ntwo\tthree\r\n", false, "one two three  "},
             {"one\ntwo\tthree\r\n", true, "one\ntwo\tthree\n"},
             {"C1 \xc2\x85\xc2\x9b end", false, "C1  end"},
             // Right-to-left override: "exe.txt" that reads as "txt.exe".
             {"invoice\xe2\x80\xaetxt.exe", false, "invoicetxt.exe"},
             {"\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xd8\x9c"
              "x",
              false, "x"},
             {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9y", false, "y"},
             {"bad \xff byte", false, "bad \xef\xbf\xbd byte"},
             {"cut \xe2\x80", false, "cut \xef\xbf\xbd\xef\xbf\xbd"},
             {"overlong \xc0\xaf", false, "overlong \xef\xbf\xbd\xef\xbf\xbd"},
             {"surrogate \xed\xa0\x80", false, "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
         }) {
        EXPECT_EQ(screen_text(c.text, c.lines), c.want) << c.text;
    }
}

TEST(ScreenText, PlacesAPositionByLineAndColumn) {
    EXPECT_EQ(text_position("{\"a\": tru}", 10), "line 1, column 10");
    EXPECT_EQ(text_position("{\n  \"a\": x\n}", 10), "line 2, column 8");
    EXPECT_EQ(text_position("{\n  \"\xc3\xa9\": x}", 11), "line 2, column 8") << "a character, not a byte";
    EXPECT_EQ(text_position("", 1), "line 1, column 1");
    EXPECT_EQ(text_position("ab", 99), "line 1, column 3");
}

TEST(ScreenText, ErrorMessagesLeaveTheJsonLibrarysTagsOut) {
    std::string message;
    try {
        const Json five(5);
        [[maybe_unused]] const Json& value = five.at("key");
    } catch (const std::exception& e) {
        message = error_message(e);
    }
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    // rfind with position 0 tests the start only, as the detail in the brackets is the library's
    // own.
    EXPECT_EQ(message.rfind("a value has the wrong type (", 0), 0u) << message;
    try {
        const Json empty = Json::array();
        [[maybe_unused]] const Json& value = empty.at(3);
    } catch (const std::exception& e) {
        message = error_message(e);
    }
    EXPECT_EQ(message.rfind("a value is out of range (", 0), 0u) << message;
    try {
        [[maybe_unused]] const Json value = Json::parse("{");
    } catch (const std::exception& e) {
        message = error_message(e);
    }
    EXPECT_EQ(message, "the text is not valid JSON");
    // An exception from elsewhere keeps its text unchanged.
    EXPECT_EQ(error_message(std::runtime_error("Disk full")), "Disk full");
}

}  // namespace
}  // namespace orvane
