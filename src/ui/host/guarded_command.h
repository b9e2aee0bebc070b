#pragma once
// No exception leaves a button's or menu entry's handler: a failed command says so on
// the status line and the window goes on.
#include <exception>
#include <string>

#include "console/app.h"
#include "core/text.h"

namespace orvane {

template <class Fn>
void guarded(App& app, const char* command, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        app.status.set(std::string(command) + " failed: " + error_message(e));
    } catch (...) {
        app.status.set(std::string(command) + " failed.");
    }
}

}  // namespace orvane
