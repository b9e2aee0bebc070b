#pragma once
// A test that needs a real peer (a server scripts/test starts) and finds none: on a
// developer's machine it skips with the reason, under CI it fails with it, so a peer
// that did not start can never turn a run green.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace orvane::testing {

// CI=true (or any value but empty, 0 and false), as .ci/run sets it.
inline bool under_ci() {
    const char* value = std::getenv("CI");
    if (!value) return false;
    const std::string_view text(value);
    return !text.empty() && text != "0" && text != "false";
}

}  // namespace orvane::testing

// Use like GTEST_SKIP, with the reason as the argument: ORVANE_PEER_MISSING("no server " << name).
// Returns from the calling function; in SetUp, the test body then does not run.
#define ORVANE_PEER_MISSING(reason)                                                      \
    do {                                                                                 \
        std::ostringstream orvane_peer_reason_;                                          \
        orvane_peer_reason_ << reason;                                                   \
        if (::orvane::testing::under_ci()) {                                             \
            GTEST_FAIL() << orvane_peer_reason_.str() << " (CI is set: peers must run)"; \
        }                                                                                \
        GTEST_SKIP() << orvane_peer_reason_.str();                                       \
    } while (false)
