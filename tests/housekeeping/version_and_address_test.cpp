/*
 * Checks three text helpers with tables of inputs and expected results: the version comparison,
 * the test for addresses that may be opened, and the clean-up of text before it is shown. They are
 * plain functions without shared state, so the cases do not depend on their order.
 */
#include <gtest/gtest.h>

#include "housekeeping/update_check.h"
#include "housekeeping/version_compare.h"
#include "housekeeping/web_address.h"

namespace orvane {
namespace {

TEST(VersionCompare, ComparesRunsOfDigitsAsNumbersOfAnyLength) {
    struct Case {
        const char* remote;
        const char* current;
        bool newer;
    };
    // Missing parts count as zero and leading zeros do not matter, so 1.0 equals 1.0.0 and 1.09
    // equals 1.9, while 1.10 is newer than 1.9. The longest parts do not fit a 64-bit integer.
    for (const Case& c : std::initializer_list<Case>{
             {"1.0.1", "1.0", true},
             {"1.0", "1.0.0", false},
             {"V2", "1.9", true},
             {"1.0-beta", "1.0", false},
             {"2", "1.0", true},
             {"1.10", "1.9", true},
             {"1.09", "1.9", false},
             {"", "1.0", false},
             {"abc", "0", false},
             {"1.0", "1.0.1", false},
             {"1.9999999999999999999999999", "1.9999999999999999999999998", true},
             {"1.0000000000000000000000002", "1.2", false},
             {"99999999999999999999999999", "1.0", true},
             {"1.0", "99999999999999999999999999", false},
         }) {
        EXPECT_EQ(is_remote_version_newer(c.remote, c.current), c.newer) << c.remote << " vs " << c.current;
    }
    EXPECT_EQ(parse_version_parts("v007.0.12a3"), (std::vector<std::string>{"7", "0", "12", "3"}));
    // Text without digits gives a single zero part, which is why "abc" is not newer than "0".
    EXPECT_EQ(parse_version_parts("none"), (std::vector<std::string>{"0"}));
}

TEST(WebAddress, OpensOnlyAbsoluteHttpAndHttpsAddressesWithAHost) {
    struct Case {
        // A std::string with an explicit length can carry a zero byte. A plain literal would end
        // there and leave an acceptable address.
        std::string address;
        bool ok;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"https://orvane.studio/download", true},
             {"http://127.0.0.1:8080/x?y=1#z", true},
             {"HTTPS://Example.org", true},
             {"https://[::1]:443/", true},
             {"file:///etc/passwd", false},
             {"javascript:alert(1)", false},
             {"ftp://example.org/", false},
             {"https:///path", false},
             {"https://", false},
             {"//example.org/", false},
             {"example.org", false},
             {"https://user@evil.example/", false},
             {"https://exa mple.org/", false},
             {"https://example.org/\nhttps://evil.example", false},
             {std::string("https://example.org/\0x", 23), false},
             {"https://example.org/\x7f", false},
             {"https://ex\xc3\xa4mple.org/", false},
             {"https:\\\\example.org", false},
             {"https://example.org\\@evil.example", false},
             {"https://example.org:99999999/", false},
             {"https://-x.example/", false},
             {"--help", false},
         }) {
        EXPECT_EQ(is_web_address(c.address), c.ok) << c.address;
    }
}

TEST(ShownText, DropsControlCharactersAndCutsAtACharacterBoundary) {
    // Only the escape byte goes, the printable "[31m" after it stays. The last argument keeps line
    // breaks.
    EXPECT_EQ(shown_text("a\x1b[31mb\r\nc\td", 100, true), "a[31mb\nc\td");
    EXPECT_EQ(shown_text("a\nb", 100, false), "ab");
    // The limit counts characters, not bytes: two letters of two bytes each remain, and the
    // ellipsis comes on top of the limit.
    EXPECT_EQ(shown_text("\xc3\xa4\xc3\xb6\xc3\xbc", 2, false), "\xc3\xa4\xc3\xb6\xe2\x80\xa6");
    EXPECT_EQ(shown_text("abc", 3, false), "abc");
}

}  // namespace
}  // namespace orvane
