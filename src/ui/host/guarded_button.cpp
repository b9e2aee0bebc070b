/*
 * Builds a push button whose clicks run a command through guarded.
 */
#include "ui/host/guarded_button.h"

#include <QPushButton>

#include "ui/host/guarded_command.h"

namespace orvane {

QPushButton* guarded_button(QWidget* parent, const QString& text, App& app, std::function<void()> command,
                            Qt::FocusPolicy focus) {
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(focus);
    // The handler keeps its own copy of the name for c_str() to point into; app is held by
    // reference and must outlive the button.
    const std::string name = text.toStdString();
    QObject::connect(button, &QPushButton::clicked, button,
                     [&app, name, command = std::move(command)] { guarded(app, name.c_str(), command); });
    return button;
}

}  // namespace orvane
