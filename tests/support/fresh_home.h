#pragma once
// A fresh HOME for one test, set before any App exists, so no test reads or writes the
// real user's files or another test's (ctest runs many tests at once).
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace orvane::testing {

class FreshHome {
protected:
    FreshHome() {
        char pattern[] = "/tmp/orvane_home_XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) home = made;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~FreshHome() {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::filesystem::path home;
};

}  // namespace orvane::testing
