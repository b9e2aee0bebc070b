// Linked into the test programs that play through the JACK test peer: they alone reach it.
// Every other test, and every console those start, is given a server name that no server
// has, so none of them adds clients to the peer's graph (or to a desktop server) while
// the peer's tests measure on it.
#include <cstdlib>

namespace {

const bool peer_chosen = [] {
    if (const char* peer = std::getenv("ORVANE_JACK_SERVER")) ::setenv("JACK_DEFAULT_SERVER", peer, 1);
    return true;
}();

}  // namespace
