#include "core/fixture_links.h"

namespace orvane {

// Link propagation arrives with the links issue.
void FixtureLinks::propagate_fixture_links(int, std::optional<std::string_view>, int) {}

}  // namespace orvane
