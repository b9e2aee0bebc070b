/*
 * Puts questions and notices to the operator and hands the answers back as plain values. Each call
 * runs its dialog modally and returns only once it is closed, so a caller can use the result on
 * the next line. A cancelled question comes back as false or an empty optional.
 */
#pragma once
// Message boxes and input dialogs, always above every other window.
#include <QPointer>
#include <QWidget>

#include "core/dialogs.h"

namespace orvane {

class QtDialogs : public Dialogs {
public:
    // Only the fallback: a box opens over the active window when there is one. If this widget is
    // destroyed, the QPointer turns null and boxes open without a parent.
    void set_parent(QWidget* parent) { parent_ = parent; }

    void info(const std::string& title, const std::string& text) override;
    void warning(const std::string& title, const std::string& text) override;
    void error(const std::string& title, const std::string& text) override;
    bool ask_yes_no(const std::string& title, const std::string& text) override;
    bool ask_ok_cancel(const std::string& title, const std::string& text) override;
    std::optional<bool> ask_yes_no_cancel(const std::string& title, const std::string& text) override;
    bool ask_action(const std::string& title, const std::string& text, const std::string& action) override;
    // Gives the index into buttons, so the second label gives 1; the added Cancel button gives an
    // empty optional.
    std::optional<int> ask_choice(const std::string& title, const std::string& text,
                                  const std::vector<std::string>& buttons) override;
    std::optional<std::string> ask_text(const std::string& title, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<double> ask_number(const std::string& title, const std::string& prompt, double initial, double low,
                                     double high) override;
    std::optional<std::string> open_file(const std::string& title, const std::string& folder, const std::string& filter,
                                         const std::string& initial_name = "") override;
    // default_extension may be given with or without its leading dot: ".json" and "json" act
    // alike.
    std::optional<std::string> save_file(const std::string& title, const std::string& folder,
                                         const std::string& initial_name, const std::string& filter,
                                         const std::string& default_extension = "") override;

private:
    QWidget* parent() const;
    QPointer<QWidget> parent_;
};

}  // namespace orvane
