#pragma once
// For steps that must not stop the ones after them (shutdown, refreshing several pages):
// a failure is written to the log and the caller goes on.
#include <cstdio>
#include <exception>

namespace orvane {

template <class Fn>
void ignoring_failures(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvane: a step failed and was skipped: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "orvane: a step failed and was skipped: unknown error\n");
    }
}

}  // namespace orvane
