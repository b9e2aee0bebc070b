#include "ui/shell/timing_note.h"

#include <QLabel>
#include <QTimer>

#include "core/realtime.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

void show_grant(QLabel* note) {
    if (!realtime::frame_stream_known()) return;
    const realtime::Grant grant = realtime::frame_stream_grant();
    note->setText(qt_text(realtime::timing_text(grant.source)));
    note->setToolTip(qt_text(grant.why));
    note->setAccessibleDescription(qt_text(grant.why));
}

}  // namespace

QLabel* make_timing_note(QWidget* parent) {
    auto* note = new QLabel(parent);
    note->setTextFormat(Qt::PlainText);
    note->setAccessibleName(QStringLiteral("Timing"));
    set_style(note, "Status.TLabel");
    // A cheap look at a value under a lock; the grant is settled soon after start, but a
    // restart of the stream could ask again.
    auto* timer = new QTimer(note);
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, note, [note] { show_grant(note); });
    timer->start();
    show_grant(note);
    return note;
}

}  // namespace orvane
