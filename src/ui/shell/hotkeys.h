#pragma once
// Space (panic), a/A (arm), F5 (connect) and F6 (disconnect) for every window and dialog
// of the console, whichever control has the focus, open drop-down lists, menus and
// message boxes included: one filter on the application sees every key first. A text
// field the operator is typing in keeps Space and "a" as text, so naming a cue neither
// blacks out the show nor arms the lasers; Escape there leaves the field, so the next
// Space panics.
#include <QObject>

namespace orvane {

class App;

class ConsoleHotkeys : public QObject {
    Q_OBJECT
public:
    ConsoleHotkeys(QObject* owner, App& app);
    ~ConsoleHotkeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    App& app_;
};

// True for a control that takes typed text (an editable line or text field, an editable
// combo box), false for buttons, sliders, spin boxes and read-only fields.
bool takes_typed_text(const QObject* widget);

}  // namespace orvane
