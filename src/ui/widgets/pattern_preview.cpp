/*
 * Paints a list of preview items and holds the widget that shows it. The draw calls end in one
 * overload that fills canvas_ and asks for a repaint; paintEvent later paints the stored list
 * without going back to the fixture. Items keep the canvas's own coordinates, and paint_preview
 * alone maps them to the widget's size. The painter's pen and brush carry over from item to item,
 * so each shape sets what it uses before it draws.
 */
#include "ui/widgets/pattern_preview.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

#include "console/app.h"
#include "core/channel_hold.h"
#include "core/fixture_model.h"
#include "preview/preview_colors.h"
#include "ui/qt/text.h"

namespace orvane {
namespace {

// No colour, or text that is not "#rrggbb", paints nothing.
bool to_qcolor(const std::string& text, QColor& out) {
    const auto rgb = hex_to_rgb(text);
    if (!rgb) return false;
    out = QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]);
    return true;
}

// For colours that must paint something: unreadable text gives black instead of skipping the fill.
QColor must_color(std::string_view text) {
    const auto rgb = hex_to_rgb(text);
    return rgb ? QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]) : QColor(Qt::black);
}

// Starts from default_font, so an empty family or a size of 0 keeps the default's; bold is taken
// from the item either way.
QFont font_for(const PreviewItem& item, const QFont& default_font) {
    if (!item.font) return default_font;
    QFont font = default_font;
    if (!item.font->family.empty()) font.setFamily(qt_text(item.font->family));
    if (item.font->size > 0) font.setPointSize(item.font->size);
    font.setBold(item.font->bold);
    return font;
}

// The first two points are opposite corners in either order: (30, 40) and (10, 20) give a 20 x 20
// box at (10, 20). Fewer points give an empty box.
QRectF box_of(const PreviewItem& item) {
    if (item.points.size() < 2) return {};
    return QRectF(QPointF(item.points[0].x, item.points[0].y), QPointF(item.points[1].x, item.points[1].y))
        .normalized();
}

// Width 0 has to mean no outline here, because a QPen of width 0 still draws a one-pixel line.
// NoPen is set explicitly, or the previous item's pen would outline this one.
void set_outline_pen(QPainter& painter, const PreviewItem& item) {
    QColor outline;
    if (item.has_outline() && to_qcolor(item.outline, outline) && item.width > 0) {
        QPen pen(outline, item.width);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
}

void set_fill_brush(QPainter& painter, const PreviewItem& item) {
    QColor fill;
    if (to_qcolor(item.fill, fill)) {
        painter.setBrush(fill);
    } else {
        painter.setBrush(Qt::NoBrush);
    }
}

QPolygonF polygon_of(const PreviewItem& item) {
    QPolygonF polygon;
    for (const PreviewPoint& p : item.points) polygon << QPointF(p.x, p.y);
    return polygon;
}

// A line takes its colour from fill, not from outline.
void paint_line(QPainter& painter, const PreviewItem& item) {
    QColor color;
    if (item.points.size() < 2 || !to_qcolor(item.fill, color)) return;
    QPen pen(color, item.width);
    pen.setCapStyle(item.round_caps ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    if (item.points.size() == 2) {
        painter.drawLine(QPointF(item.points[0].x, item.points[0].y), QPointF(item.points[1].x, item.points[1].y));
    } else {
        painter.drawPolyline(polygon_of(item));
    }
}

void paint_arc(QPainter& painter, const PreviewItem& item) {
    set_outline_pen(painter, item);
    const QRectF box = box_of(item);
    // Qt counts arc angles in sixteenths of a degree: start 45 and extent 90 become 720 and 1440.
    const int start = static_cast<int>(item.start * 16);
    const int span = static_cast<int>(item.extent * 16);
    // An open arc has no area, so it returns before the brush is set.
    if (item.arc_style == ArcStyle::Arc) {
        painter.drawArc(box, start, span);
        return;
    }
    set_fill_brush(painter, item);
    if (item.arc_style == ArcStyle::Chord) {
        painter.drawChord(box, start, span);
    } else {
        painter.drawPie(box, start, span);
    }
}

void paint_text(QPainter& painter, const PreviewItem& item, const QFont& default_font) {
    QColor color;
    if (item.points.empty() || !to_qcolor(item.fill, color)) return;
    painter.setPen(color);
    painter.setFont(font_for(item, default_font));
    const QPointF at(item.points[0].x, item.points[0].y);
    const QString text = qt_text(item.text);
    // A box far larger than the preview, so the text is placed by its anchor and not cut by the
    // box. Centred text at (190, 85) gets a box from (-810, -915), whose middle is that point.
    constexpr double room = 2000;
    if (item.anchor == TextAnchor::TopLeft) {
        painter.drawText(QRectF(at, QSizeF(room, room)), Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        painter.drawText(QRectF(at.x() - room / 2, at.y() - room / 2, room, room), Qt::AlignCenter, text);
    }
}

void paint_item(QPainter& painter, const PreviewItem& item, const QFont& default_font) {
    switch (item.kind) {
        case ItemKind::Line:
            paint_line(painter, item);
            return;
        case ItemKind::Oval:
            set_outline_pen(painter, item);
            set_fill_brush(painter, item);
            painter.drawEllipse(box_of(item));
            return;
        case ItemKind::Rectangle:
            set_outline_pen(painter, item);
            set_fill_brush(painter, item);
            painter.drawRect(box_of(item));
            return;
        case ItemKind::Polygon:
            set_outline_pen(painter, item);
            set_fill_brush(painter, item);
            painter.drawPolygon(polygon_of(item));
            return;
        case ItemKind::Arc:
            paint_arc(painter, item);
            return;
        case ItemKind::Text:
            paint_text(painter, item, default_font);
            return;
    }
}

}  // namespace

void paint_preview(QPainter& painter, const std::vector<PreviewItem>& items, int width, int height,
                   const QRectF& target, const QFont& default_font) {
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0 || height <= 0 || target.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The smaller ratio fits both ways: 380 x 170 into 760 x 500 gives min(2, 2.94) = 2, a 760 x
    // 340 picture with 80 left above and below.
    const double k = std::min(target.width() / width, target.height() / height);
    // Translated before scaling, so the offset counts in target units; the other way round it
    // would be multiplied by k.
    painter.translate(target.x() + (target.width() - width * k) / 2, target.y() + (target.height() - height * k) / 2);
    painter.scale(k, k);
    // Set after the transform, so it is in item coordinates and cuts off whatever reaches past the
    // preview area.
    painter.setClipRect(QRectF(0, 0, width, height));
    painter.fillRect(QRectF(0, 0, width, height), must_color(PREVIEW_BACKGROUND));
    for (const PreviewItem& item : items) paint_item(painter, item, default_font);
    // The outline covers the area's outermost pixel on every side, over anything drawn there.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor border = must_color(PREVIEW_BORDER);
    // Filled strips lie wholly inside the clip; a pen stroke centred on the edge would lose its
    // outer half.
    painter.fillRect(QRectF(0, 0, width, 1), border);
    painter.fillRect(QRectF(0, height - 1, width, 1), border);
    painter.fillRect(QRectF(0, 0, 1, height), border);
    painter.fillRect(QRectF(width - 1, 0, 1, height), border);
    painter.restore();
}

// A side of at least 1 keeps picture_fills_area from dividing by zero.
PatternPreview::PatternPreview(QWidget* parent, int width, int height)
    : QWidget(parent), canvas_(std::max(1, width), std::max(1, height)) {
    setFixedSize(canvas_.width(), canvas_.height());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Repeats paint_preview's scale and compares whole pixels. At 500 x 224 a 380 x 170 canvas gives k
// = 1.316 and a height of 223.7, which rounds to 224 and counts as filled; at 500 x 230 it does
// not.
bool PatternPreview::picture_fills_area() const {
    const double k =
        std::min(static_cast<double>(width()) / canvas_.width(), static_cast<double>(height()) / canvas_.height());
    return qRound(canvas_.width() * k) == width() && qRound(canvas_.height() * k) == height();
}

void PatternPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Opaque only while the picture covers every pixel: where it is letterboxed the
    // parent paints the strips beside it, or they keep what was drawn there before.
    setAttribute(Qt::WA_OpaquePaintEvent, picture_fills_area());
}

void PatternPreview::draw(int group, int graphic, const std::string& color, int effect, int size, const Json& color_dmx,
                          bool show_debug) {
    PreviewInput input;
    input.group = group;
    input.graphic = graphic;
    input.color = color;
    input.effect = effect;
    input.size = size;
    input.color_dmx = color_dmx;
    input.show_debug = show_debug;
    draw(std::move(input));
}

void PatternPreview::draw(PreviewInput input) {
    input.width = canvas_.width();
    input.height = canvas_.height();
    // Qualified, because the member functions named draw hide the free one.
    orvane::draw(canvas_, input);
    update();
}

void PatternPreview::draw_fixture(const FixtureModel& fixture, bool show_debug) {
    draw(preview_input_for(fixture, canvas_.width(), canvas_.height(), show_debug));
}

void PatternPreview::draw_on_wire(const App& app, const FixtureModel& fixture, bool show_debug) {
    // One frame serves both the hold check and the picture, so the reason shown and the values
    // drawn belong to the same moment.
    const DmxFrame wire = app.output.build_values();
    std::string reason = output_dark_reason(app.output);
    // A reason that darkens the whole output comes first; the fixture's own master is asked only
    // when there is none.
    if (reason.empty()) reason = channel_hold(app.output, app.profile, fixture, "master", wire).reason;
    draw(preview_input_on_wire(fixture, wire, reason, canvas_.width(), canvas_.height(), show_debug));
}

// Only swaps the list and repaints; the preview engine is not run again.
void PatternPreview::set_items(std::vector<PreviewItem> items) {
    canvas_.items() = std::move(items);
    update();
}

void PatternPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_preview(painter, canvas_.items(), canvas_.width(), canvas_.height(), QRectF(rect()), font());
}

}  // namespace orvane
