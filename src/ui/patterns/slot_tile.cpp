#include "ui/patterns/slot_tile.h"

#include <QPainter>
#include <utility>

#include "ui/widgets/palette.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/styles.h"

namespace orvane {

SlotTile::SlotTile(QWidget* parent, QString text) : QFrame(parent), caption(std::move(text)) {
    set_style(this, "PatternTile.TFrame");
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(PREVIEW_W + 2 * PAD, PREVIEW_H + CAPTION_H + 2 * PAD);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The page moves the Tab order's one stop among the tiles; a click focuses the tile.
    setFocusPolicy(Qt::ClickFocus);
    // Drawn a quarter larger than it shows, so the preview's captions, set in fixed
    // point sizes, fit the small tile; the shapes lose little of their size.
    preview = new PatternPreview(this, 160, 105);
    preview->setFixedSize(PREVIEW_W, PREVIEW_H);
    preview->setFocusPolicy(Qt::NoFocus);
}

void SlotTile::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    preview->move((width() - PREVIEW_W) / 2, PAD);
}

void SlotTile::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(palette::MUTED));
    painter.setFont(font());
    painter.drawText(QRect(0, PAD + PREVIEW_H, width(), CAPTION_H), Qt::AlignCenter, caption);
}

}  // namespace orvane
