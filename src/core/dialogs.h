#pragma once
// Modal questions and messages the engine puts to the operator.
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void info(const std::string& title, const std::string& text) = 0;
    virtual void warning(const std::string& title, const std::string& text) = 0;
    virtual void error(const std::string& title, const std::string& text) = 0;
    virtual bool ask_yes_no(const std::string& title, const std::string& text) = 0;
    virtual bool ask_ok_cancel(const std::string& title, const std::string& text) = 0;
    // nullopt = cancelled; true = yes; false = no.
    virtual std::optional<bool> ask_yes_no_cancel(const std::string& title, const std::string& text) = 0;
    // A question whose answer is one named action (the default button) or Cancel; true
    // for the action.
    virtual bool ask_action(const std::string& title, const std::string& text, const std::string& action) {
        (void)action;
        return ask_ok_cancel(title, text);
    }
    // One of buttons, by its place in the list; nullopt when the question was closed. Without
    // a way to ask, nothing is chosen.
    virtual std::optional<int> ask_choice(const std::string& /*title*/, const std::string& /*text*/,
                                          const std::vector<std::string>& /*buttons*/) {
        return std::nullopt;
    }

    virtual std::optional<std::string> ask_text(const std::string& title, const std::string& prompt,
                                                const std::string& initial = "") = 0;
    virtual std::optional<double> ask_number(const std::string& title, const std::string& prompt, double initial,
                                             double low, double high) = 0;

    // filter in the "Name (*.ext)" form, several joined by ";;"; returns the chosen path
    // or nullopt. initial_name is the file name filled in; default_extension (".json")
    // is added to a saved name typed without one.
    virtual std::optional<std::string> open_file(const std::string& title, const std::string& folder,
                                                 const std::string& filter, const std::string& initial_name = "") = 0;
    virtual std::optional<std::string> save_file(const std::string& title, const std::string& folder,
                                                 const std::string& initial_name, const std::string& filter,
                                                 const std::string& default_extension = "") = 0;
};

}  // namespace orvane
