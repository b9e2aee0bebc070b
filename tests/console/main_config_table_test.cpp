#include "console/main_config_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvane {
namespace {

// A row the walks cannot use would crash the save or the load at run time, not at build time.
TEST(MainConfigTableTest, EveryRowCarriesWhatItsRuleNeeds) {
    std::set<std::string> keys;
    for (const MainConfigMember& member : main_config_members()) {
        SCOPED_TRACE(member.key);
        EXPECT_TRUE(keys.insert(member.key).second) << "written twice";
        switch (member.rule) {
            case Rule::truth:
                EXPECT_NE(member.flag, nullptr);
                break;
            case Rule::integer:
            case Rule::level:
                EXPECT_NE(member.integer, nullptr);
                EXPECT_LE(member.low, member.high);
                break;
            case Rule::required_integer:
                EXPECT_NE(member.integer, nullptr);
                break;
            case Rule::real:
                EXPECT_NE(member.real, nullptr);
                EXPECT_LE(member.low, member.high);
                break;
            case Rule::text:
                EXPECT_NE(member.text, nullptr);
                EXPECT_NE(member.fallback, nullptr);
                break;
            case Rule::custom:
                EXPECT_NE(member.save, nullptr);
                break;
        }
        // A member is read in a step exactly when something reads it.
        const bool reads = member.rule != Rule::custom || member.load != nullptr;
        EXPECT_EQ(member.step != LoadStep::none, reads);
    }
}

}  // namespace
}  // namespace orvane
