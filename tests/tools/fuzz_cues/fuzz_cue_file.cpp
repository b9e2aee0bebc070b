// libFuzzer target: random and mutated cue files through load_session_cues and the
// recall of every record, with the same checks as the bounded randomised test. A failed
// check aborts, so libFuzzer keeps the input as a crash.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tools/fuzz_cues/cue_check.h"
#include "tools/fuzz_cues/cue_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

std::filesystem::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A home of its own on a memory file system: every input saves the cue file twice.
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/orvane_cue_fuzz_XXXXXX";
    folder = ::mkdtemp(pattern.data());
    ::setenv("HOME", folder.c_str(), 1);
    std::filesystem::create_directories(folder / "probe");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure =
        orvane::testing::check_cue_bytes(folder / "probe", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

// Half of the changes understand the file's structure; the rest are libFuzzer's own
// byte-level ones.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    orvane::testing::CueMutator mutator(seed);
    if (mutator.pick(2) == 0) {
        auto parsed = orvane::parse_json_text(std::string_view(reinterpret_cast<const char*>(data), size));
        if (parsed && parsed->is_object()) {
            mutator.mutate(*parsed);
            const std::string text = orvane::dump_json(*parsed);
            if (text.size() <= max_size) {
                std::memcpy(data, text.data(), text.size());
                return text.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}
