// libFuzzer target: random and mutated files through load_main_config, with the same
// checks as the bounded randomised test. A failed check aborts, so libFuzzer keeps the
// input as a crash.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/fuzz_config/config_check.h"
#include "tools/fuzz_config/config_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

std::filesystem::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A home of its own on a memory file system: the loader records its pointer file
    // there, and the saves of the round trip stay cheap.
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/orvane_fuzz_XXXXXX";
    folder = ::mkdtemp(pattern.data());
    ::setenv("HOME", folder.c_str(), 1);
    std::filesystem::create_directories(folder / "probe");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = orvane::testing::check_config_bytes(
        folder / "probe", std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

// Half of the changes understand the file's structure; the rest are libFuzzer's own
// byte-level ones.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    orvane::testing::ConfigMutator mutator(seed);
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
