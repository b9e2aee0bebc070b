#pragma once
// Runs one step of a sequence whose later steps must run whatever this one throws
// (shutdown, refreshing several pages, the steps of a monitor pass).
namespace orvane {

template <class Fn>
void ignoring_failures(Fn&& fn) {
    try {
        fn();
    } catch (...) {
    }
}

}  // namespace orvane
