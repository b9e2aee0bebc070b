/*
 * Adds a note label to a control row and finds it again by object name, so callers need to keep
 * just the row. The text and the visibility change together in show_held_note.
 */
#include "ui/widgets/held_note.h"

#include <QGridLayout>
#include <QLabel>

#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

constexpr const char* NOTE_NAME = "held_note";

// Direct children only, so a row nested inside this one keeps its note to itself.
QLabel* note_of(const QWidget* row) {
    return row ? row->findChild<QLabel*>(NOTE_NAME, Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

QLabel* add_held_note(QGridLayout* grid, int column) {
    auto* note = new QLabel(grid->parentWidget());
    note->setObjectName(NOTE_NAME);
    set_style(note, "Held.TLabel");
    note->hide();
    grid->addWidget(note, 0, column);
    return note;
}

QString held_text(const ChannelHold& hold) {
    if (hold.reason.empty()) return {};
    if (hold.below) return "held: " + qt_text(hold.reason);
    return "sent " + QString::number(hold.sent) + ": " + qt_text(hold.reason);
}

void show_held_note(QWidget* row, const QString& text) {
    QLabel* note = note_of(row);
    // Unchanged text returns early, which spares a relayout on repeated updates. A new note is
    // empty and hidden, so the two agree from the start.
    if (!note || note->text() == text) return;
    note->setText(text);
    note->setAccessibleName(text);
    note->setVisible(!text.isEmpty());
}

QString held_note_text(const QWidget* row) {
    const QLabel* note = note_of(row);
    // isHidden() rather than isVisible(), which would also be false while the window itself is not
    // shown.
    return note && !note->isHidden() ? note->text() : QString();
}

}  // namespace orvane
