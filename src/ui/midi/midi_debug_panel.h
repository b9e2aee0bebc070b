#pragma once
// The MIDI Debug window's content: the received messages, one time-stamped line each,
// with pause, auto scroll and clear. While it lives the ports side makes those lines.
#include <QFrame>
#include <string>
#include <vector>

class QHBoxLayout;
class QPlainTextEdit;

namespace orvane {

class App;
class MidiControl;

class MidiDebugPanel : public QFrame {
public:
    MidiDebugPanel(App& app, QWidget* window);
    ~MidiDebugPanel() override;

private:
    QHBoxLayout* header();
    QPlainTextEdit* log_view();
    void append(const std::vector<std::string>& lines);
    void redraw();
    void scroll_if_wanted();

    MidiControl& midi_;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace orvane
