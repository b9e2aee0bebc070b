#pragma once
// Space (panic), a/A (arm), F5 (connect) and F6 (disconnect) for the whole main window,
// whichever of its controls has the focus; pop-outs and dialogs keep their keys. A text
// field the operator is typing in keeps Space and "a" as text, so naming a cue neither
// blacks out the show nor arms the lasers. In an open drop-down list or menu of the main
// window Space still panics (and closes it); the other keys stay the list's or menu's.
#include <QObject>
#include <functional>

class QWidget;

namespace orvane {

class App;

class MainWindowHotkeys : public QObject {
    Q_OBJECT
public:
    MainWindowHotkeys(QWidget* window, App& app);
    ~MainWindowHotkeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    App& app_;
};

// True for a control that takes typed text (an editable line or text field, an editable
// combo box), false for buttons, sliders, spin boxes and read-only fields.
bool takes_typed_text(const QObject* widget);

}  // namespace orvane
