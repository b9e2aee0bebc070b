/*
 * Shows the incoming MIDI log as text and feeds that log while the panel exists. Batches of lines
 * arrive through the append_midi_monitor_lines hook; append stores them in the log and then,
 * unless paused, adds them to the view. The log, pause and auto scroll settings live in
 * MidiControl, so they do not go away with the panel.
 */
#include "ui/midi/midi_debug_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/styles.h"

namespace orvane {

MidiDebugPanel::MidiDebugPanel(App& app, QWidget* window) : QFrame(window), midi_(app.midi) {
    set_style(this, "PopoutBody.TFrame");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addLayout(header());
    text_ = log_view();
    outer->addWidget(text_, 1);

    // Lines are made only while this window is open: the ports side asks through the hook.
    midi_.append_midi_monitor_lines = [this](const std::vector<std::string>& lines) { append(lines); };
    // Brings in what the log already held before this panel was made.
    redraw();
}

MidiDebugPanel::~MidiDebugPanel() {
    // The hook's lambda holds this panel's pointer, so it must not stay set after the panel is
    // gone.
    midi_.append_midi_monitor_lines = nullptr;
}

QHBoxLayout* MidiDebugPanel::header() {
    auto* header = new QHBoxLayout;
    auto* title = new QLabel("Raw Incoming MIDI", this);
    set_style(title, "SubHeader.TLabel");
    header->addWidget(title);
    header->addStretch(1);
    auto* pause = new QCheckBox("Pause", this);
    // The callback stores the flag before it redraws. On leaving pause, the redraw brings in the
    // lines that were logged meanwhile.
    bind_check(pause, midi_.midi_monitor_paused, [this](bool on) {
        midi_.midi_monitor_paused.set(on);
        redraw();
    });
    auto* autoscroll = new QCheckBox("Auto Scroll", this);
    bind_check(autoscroll, midi_.midi_monitor_autoscroll);
    auto* clear = new QPushButton("Clear", this);
    clear->setFocusPolicy(Qt::NoFocus);
    QObject::connect(clear, &QPushButton::clicked, this, [this] {
        midi_.midi_monitor_log.clear();
        redraw();
    });
    for (QWidget* w : std::initializer_list<QWidget*>{pause, autoscroll, clear}) header->addWidget(w);
    return header;
}

QPlainTextEdit* MidiDebugPanel::log_view() {
    auto* text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view drops its oldest lines at the same limit as the log, so appending without a redraw
    // does not let it grow past the log.
    text->setMaximumBlockCount(static_cast<int>(midi_.midi_monitor_log.limit()));
    QFont font("Consolas", 10);
    font.setStyleHint(QFont::Monospace);
    text->setFont(font);
    return text;
}

void MidiDebugPanel::append(const std::vector<std::string>& lines) {
    // Logging comes before the pause test, so a pause holds back only the display.
    midi_.midi_monitor_log.append(lines);
    if (midi_.midi_monitor_paused.get() || lines.empty()) return;
    // One pass of the pump is one append: a burst costs one layout, not one per line.
    const std::size_t from =
        lines.size() > midi_.midi_monitor_log.limit() ? lines.size() - midi_.midi_monitor_log.limit() : 0;
    // With a limit of 500 and a batch of 620 lines, from is 120 and the last 500 are added; a
    // batch within the limit starts at 0.
    QStringList block;
    for (std::size_t i = from; i < lines.size(); ++i) block << qt_text(lines[i]);
    text_->appendPlainText(block.join('\n'));
    scroll_if_wanted();
}

// Ignores the pause flag, so Clear empties the view even while paused.
void MidiDebugPanel::redraw() {
    QStringList all;
    for (const std::string& line : midi_.midi_monitor_log.lines()) all << qt_text(line);
    text_->setPlainText(all.join('\n'));
    scroll_if_wanted();
}

void MidiDebugPanel::scroll_if_wanted() {
    // Has to run after the text went in, because the bar's maximum grows with the text.
    if (midi_.midi_monitor_autoscroll.get())
        text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

}  // namespace orvane
