#pragma once
// A file read and parsed away from the interface thread, its result applied on it. The
// runner coalesces like a save: a read asked for while one runs waits, and a later one
// replaces it, so only the operator's latest choice is applied.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "persistence/background_save.h"

namespace orvane {

template <class Value>
void read_in_background(BackgroundSave& runner, std::function<std::optional<Value>(std::string& error)> read,
                        std::function<void(std::optional<Value>&& value, const std::string& error)> apply) {
    auto result = std::make_shared<std::optional<Value>>();
    auto work = [read = std::move(read), result] {
        SaveOutcome outcome;
        *result = read(outcome.error);
        outcome.written = result->has_value();
        return outcome;
    };
    auto done = [apply = std::move(apply), result](const SaveOutcome& outcome) {
        apply(std::move(*result), outcome.error);
    };
    runner.request(std::move(work), std::move(done));
}

}  // namespace orvane
