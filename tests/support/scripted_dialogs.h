/*
 * Stands in for real dialogs without blocking. Plain messages are only logged; questions are
 * logged and then take their reply from the front of one queue shared by every kind of question. A
 * test therefore has to queue its answers in the order the code under test will ask. Once the
 * queue is empty, questions get false or nullopt, as if declined.
 */
#pragma once
// Dialogs for tests: records every box and answers questions from a script.
#include <deque>
#include <string>
#include <vector>

#include "core/dialogs.h"

namespace orvane::testing {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        std::string kind, title, text;
    };
    // What a file dialog was opened with.
    struct FileAsked {
        std::string kind, title, folder, initial_name, filter, default_extension;
    };

    void info(const std::string& t, const std::string& x) override { shown.push_back({"info", t, x}); }
    void warning(const std::string& t, const std::string& x) override { shown.push_back({"warning", t, x}); }
    void error(const std::string& t, const std::string& x) override { shown.push_back({"error", t, x}); }
    bool ask_yes_no(const std::string& t, const std::string& x) override {
        shown.push_back({"yes_no", t, x});
        return next_bool();
    }
    bool ask_ok_cancel(const std::string& t, const std::string& x) override {
        shown.push_back({"ok_cancel", t, x});
        return next_bool();
    }
    bool ask_action(const std::string& t, const std::string& x, const std::string& action) override {
        shown.push_back({"action", t, x});
        // Shown has no field for the action label, so it is kept in its own list.
        actions.push_back(action);
        return next_bool();
    }
    std::optional<bool> ask_yes_no_cancel(const std::string& t, const std::string& x) override {
        shown.push_back({"yes_no_cancel", t, x});
        if (answers.empty()) return std::nullopt;
        const std::string a = pop();
        if (a == "cancel") return std::nullopt;
        // Anything other than "cancel" or "yes" counts as no.
        return a == "yes";
    }
    // The answer names the button; anything else closes the question.
    std::optional<int> ask_choice(const std::string& t, const std::string& x,
                                  const std::vector<std::string>& buttons) override {
        shown.push_back({"choice", t, x});
        if (answers.empty()) return std::nullopt;
        const std::string a = pop();
        // With buttons {"Save", "Discard"}, the answer "Discard" returns 1. An answer matching no
        // button is still used up.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i] == a) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    std::optional<std::string> ask_text(const std::string& t, const std::string& x, const std::string&) override {
        shown.push_back({"text", t, x});
        return next_text();
    }
    std::optional<double> ask_number(const std::string& t, const std::string& x, double, double, double) override {
        shown.push_back({"number", t, x});
        auto a = next_text();
        if (!a) return std::nullopt;
        // "2.5" returns 2.5. The default and limits passed in are ignored, so an out-of-range
        // answer goes through unchanged, and text that does not start with a number makes
        // std::stod throw.
        return std::stod(*a);
    }
    std::optional<std::string> open_file(const std::string& t, const std::string& folder, const std::string& filter,
                                         const std::string& initial_name = "") override {
        shown.push_back({"open", t, ""});
        // The same call goes into both lists: shown keeps its place among all the boxes, files
        // keeps the folder, name and filter.
        files.push_back({"open", t, folder, initial_name, filter, ""});
        return next_text();
    }
    std::optional<std::string> save_file(const std::string& t, const std::string& folder,
                                         const std::string& initial_name, const std::string& filter,
                                         const std::string& default_extension = "") override {
        shown.push_back({"save", t, ""});
        files.push_back({"save", t, folder, initial_name, filter, default_extension});
        return next_text();
    }

    // Answers in order: "yes"/"no"/"cancel" for questions, any text for inputs and
    // files; "<cancel>" cancels an input.
    std::deque<std::string> answers;
    std::vector<Shown> shown;
    std::vector<FileAsked> files;
    // The action each ask_action offered.
    std::vector<std::string> actions;

private:
    // The queue must not be empty, because front() on an empty deque is undefined; callers check
    // first.
    std::string pop() {
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    // The empty check short-circuits before pop. Any answer but "yes" is consumed and gives false.
    bool next_bool() { return !answers.empty() && (pop() == "yes"); }
    std::optional<std::string> next_text() {
        if (answers.empty()) return std::nullopt;
        std::string a = pop();
        // Only this exact marker cancels; an empty string is returned as a real, empty answer.
        if (a == "<cancel>") return std::nullopt;
        return a;
    }
};

}  // namespace orvane::testing
