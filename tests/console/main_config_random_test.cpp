// A bounded run of random and mutated main configurations through the loader; the long
// run is the fuzz target in tests/tools/fuzz_config.
#include <gtest/gtest.h>

#include "console/config_fixture.h"
#include "tools/fuzz_config/config_check.h"
#include "tools/fuzz_config/config_mutator.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class RandomConfigTest : protected testing::FreshHome, public ::testing::Test {};

TEST_F(RandomConfigTest, MutatedFilesNeverBreakTheLoader) {
    const std::string reference =
        testing::slurp(fs::path(__FILE__).parent_path() / "data" / "reference_main_config.json");
    const Json base = Json::parse(reference);
    testing::ConfigMutator mutator(20240611);
    const fs::path folder = home / "probe";
    fs::create_directories(folder);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        if (round % 3 == 2) {
            // Byte damage on the written form: cut, flipped or repeated pieces.
            bytes = reference;
            for (std::size_t k = 0, n = 1 + mutator.pick(4); k < n; ++k) {
                const std::size_t at = mutator.pick(bytes.size());
                switch (mutator.pick(3)) {
                    case 0:
                        bytes.erase(at, mutator.pick(40));
                        break;
                    case 1:
                        bytes[at] = static_cast<char>(mutator.pick(256));
                        break;
                    default:
                        bytes.insert(at, bytes.substr(at, mutator.pick(60)));
                        break;
                }
            }
        } else {
            Json data = base;
            mutator.mutate(data);
            bytes = dump_json(data);
        }
        const std::string failure = testing::check_config_bytes(folder, bytes);
        ASSERT_EQ(failure, "") << "round " << round << " with\n" << bytes;
    }
}

}  // namespace
}  // namespace orvane
