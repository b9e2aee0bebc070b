#pragma once
// For steps that must not stop the ones after them (shutdown, refreshing several pages):
// a failure is written to the log and the caller goes on.
#include <cstdio>
#include <exception>
#include <string_view>

namespace orvane {

// A failure nothing waits for (a shutdown step, a view, the audio thread) is written to
// the log; safe from any thread.
inline void log_failure(std::string_view step, std::string_view error) {
    std::fprintf(stderr, "orvane: %.*s failed: %.*s\n", static_cast<int>(step.size()), step.data(),
                 static_cast<int>(error.size()), error.data());
}

// A fact the operator may want to read in the log later (how the start-up went).
inline void log_note(std::string_view text) {
    std::fprintf(stderr, "orvane: %.*s\n", static_cast<int>(text.size()), text.data());
}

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
