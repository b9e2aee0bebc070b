/*
 * Checks the reading of dotted IPv4 text, the test for addresses a single host can have, and the
 * engine's setter for its target. parse_ipv4 takes the text exactly as it stands, while
 * set_target_ip also accepts blanks around it and returns an error text, empty on success. A
 * refused text leaves the previous target in place.
 */
#include "core/ipv4.h"

#include <gtest/gtest.h>

#include "core/core_rig.h"

namespace orvane {
namespace {

TEST(Ipv4, ReadsOnlyDottedQuads) {
    struct Case {
        const char* text;
        std::optional<Ipv4> want;
    };
    // Each of the four parts has one to three decimal digits and is at most 255. A leading zero
    // does not mean octal: 010 is 10, while 0004 has a digit too many.
    for (const Case& c : std::initializer_list<Case>{
             {"192.168.1.50", Ipv4{192, 168, 1, 50}},
             {"0.0.0.0", Ipv4{0, 0, 0, 0}},
             {"255.255.255.255", Ipv4{255, 255, 255, 255}},
             {"010.1.1.1", Ipv4{10, 1, 1, 1}},
             {"", std::nullopt},
             {"1.2.3", std::nullopt},
             {"1.2.3.4.5", std::nullopt},
             {"1.2.3.256", std::nullopt},
             {"1.2.3.0004", std::nullopt},
             {" 1.2.3.4", std::nullopt},
             {"1.2.3.4 ", std::nullopt},
             {"1..3.4", std::nullopt},
             {"laser.local", std::nullopt},
             {"0x7f.0.0.1", std::nullopt},
             {"127.1", std::nullopt},
             {"::1", std::nullopt},
         }) {
        EXPECT_EQ(parse_ipv4(c.text), c.want) << c.text;
        if (c.want) {
            // Compares numbers, not texts, because a part such as 010 need not be written back
            // with its zero.
            EXPECT_EQ(parse_ipv4(ipv4_text(*c.want)), c.want) << c.text;
        }
    }
}

TEST(Ipv4, TellsHostsFromBroadcastAndMulticast) {
    // An address ending in 255 still counts as a host: without a netmask a subnet's broadcast
    // address cannot be recognised.
    for (const char* unicast : {"10.0.0.1", "127.0.0.1", "192.168.1.255", "223.255.255.254", "1.0.0.0"}) {
        EXPECT_TRUE(is_unicast_ipv4(*parse_ipv4(unicast))) << unicast;
    }
    for (const char* other : {"0.0.0.0", "0.1.2.3", "224.0.0.1", "239.255.255.250", "240.0.0.1", "255.255.255.255"}) {
        EXPECT_FALSE(is_unicast_ipv4(*parse_ipv4(other))) << other;
    }
}

TEST(Ipv4, TheEnginesSetterRefusesWhatIsNotAnAddress) {
    testing::CoreRig rig;
    OutputEngine& output = rig.output;
    output.target_ip.set("10.0.0.9");
    EXPECT_EQ(output.set_target_ip(" 10.0.0.7\t"), "");
    EXPECT_EQ(output.target_ip.get(), "10.0.0.7");
    for (const char* bad : {"laser.local", "", "224.1.1.1", "1.2.3.4:6454"}) {
        EXPECT_FALSE(output.set_target_ip(bad).empty()) << bad;
        EXPECT_EQ(output.target_ip.get(), "10.0.0.7") << bad;
    }
    EXPECT_EQ(output.set_target_ip("laser.local"),
              "\"laser.local\" is not an IPv4 address: four numbers 0 to 255 joined by dots, such as 192.168.1.50 "
              "(names are not looked up).");
}

}  // namespace
}  // namespace orvane
