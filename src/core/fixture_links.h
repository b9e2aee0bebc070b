#pragma once
// Fixtures that follow another fixture's channels.
#include <optional>
#include <string_view>

namespace orvane {

class App;

class FixtureLinks {
public:
    explicit FixtureLinks(App& app) : app_(app) {}

    // key given: one channel changed; no key: the whole fixture changed.
    void propagate_fixture_links(int source_index, std::optional<std::string_view> key, int value);

private:
    App& app_;
};

}  // namespace orvane
