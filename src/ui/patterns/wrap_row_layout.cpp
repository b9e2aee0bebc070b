/*
 * Lays items out from left to right and starts a new line when the next one would not fit.
 * heightForWidth and setGeometry share arrange, once to measure and once to place, so the height
 * promised for a width matches the lines drawn at it.
 */
#include "ui/patterns/wrap_row_layout.h"

#include <QWidget>
#include <algorithm>

namespace orvane {

WrapRowLayout::WrapRowLayout(QWidget* parent, int horizontal_spacing, int vertical_spacing)
    : QLayout(parent), horizontal_spacing_(horizontal_spacing), vertical_spacing_(vertical_spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// A layout owns its items, though not the widgets in them. takeAt returns null once the list is
// empty, which ends the loop.
WrapRowLayout::~WrapRowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapRowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

// Null past the end is how Qt's walks over a layout know where to stop.
QLayoutItem* WrapRowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapRowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapRowLayout::minimumSize() const {
    // As narrow as the widest item: everything else may wrap.
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrapRowLayout::sizeHint() const {
    // One line holding everything.
    int width = 0, height = 0;
    for (const QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        // The gap is added only from the second item on: widths 40, 40 and 30 with spacing 4 give
        // 118.
        width += hint.width() + (width > 0 ? horizontal_spacing_ : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrapRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), line_height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        // right() is the last pixel inside, so + 1 gives the edge. In a width of 100 with spacing
        // 4, items 40, 40 and 30 wide start at 0, 44 and 88; the third would end at 118 and wraps.
        // The first test keeps an item wider than the area from leaving an empty line before it.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += line_height + vertical_spacing_;
            line_height = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + horizontal_spacing_;
        line_height = std::max(line_height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return y + line_height - rect.y() + margins.bottom();
}

}  // namespace orvane
