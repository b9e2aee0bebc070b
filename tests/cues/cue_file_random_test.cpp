// A bounded run of random and mutated cue files through the loader and recall; the long
// run is the fuzz target in tests/tools/fuzz_cues.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fresh_home.h"
#include "tools/fuzz_cues/cue_check.h"
#include "tools/fuzz_cues/cue_mutator.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// FreshHome comes first in the base list, so it is constructed before the gtest base and destroyed
// after it.
class RandomCueFileTest : protected testing::FreshHome, public ::testing::Test {};

TEST_F(RandomCueFileTest, MutatedFilesNeverBreakLoadOrRecall) {
    // The path is built from this source file's own location, so the source tree must be present
    // when the test runs.
    const fs::path seed =
        fs::path(__FILE__).parent_path().parent_path() / "tools" / "fuzz_cues" / "corpus" / "library.json";
    const std::string reference = testing::file_bytes(seed.string());
    ASSERT_FALSE(reference.empty());
    const Json base = Json::parse(reference);
    // The start number is fixed so that a failing round can be repeated.
    testing::CueMutator mutator(20261221);
    const fs::path folder = home / "probe";
    fs::create_directories(folder);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        // Rounds 3, 7, 11 and so on damage bytes, 50 of the 200. The others change parsed data and
        // write it out again.
        if (round % 4 == 3) {
            // Byte damage on the written form: cut, flipped or repeated pieces.
            bytes = reference;
            // The count is drawn once, in the initialiser, and not again at each pass.
            for (std::size_t k = 0, n = 1 + mutator.pick(4); k < n; ++k) {
                const std::size_t at = mutator.pick(bytes.size());
                switch (mutator.pick(3)) {
                    case 0:
                        // A length that runs past the end is cut off by erase, and by substr
                        // below.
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
            // Makes one to five changes: round 4 makes five, round 5 one.
            for (int k = 0; k <= round % 5; ++k) mutator.mutate(data);
            bytes = dump_json(data);
        }
        const std::string failure = testing::check_cue_bytes(folder, bytes);
        ASSERT_EQ(failure, "") << "round " << round << " with\n" << bytes;
    }
}

}  // namespace
}  // namespace orvane
