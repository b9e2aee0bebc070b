/*
 * Provides the laser sign as a widget, from a picture file or drawn with QPainter.
 * create_toolbar_laser_widget looks for the picture, shrinks it with reduce_picture and shows it
 * in a label; when no file exists or the first one found cannot be read, it returns a
 * LaserTriangle instead. Callers therefore get a sign in either case, but its class varies.
 */
#include "ui/widgets/laser_triangle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/widgets/palette.h"
#include "ui/widgets/styles.h"

namespace orvane {

LaserTriangle::LaserTriangle(QWidget* master, int size) : QWidget(master), size_(std::max(1, size)) {
    setFixedSize(size_, size_);
    setFocusPolicy(Qt::NoFocus);
}

void LaserTriangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size_;
    // Keeps the 3 pixel outline and its round joins inside the widget.
    constexpr double pad = 5;
    p.fillRect(rect(), QColor(palette::BG));

    QPainterPath triangle;
    triangle.moveTo(s / 2, pad);
    triangle.lineTo(s - pad, s - pad);
    triangle.lineTo(pad, s - pad);
    triangle.closeSubpath();
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(palette::YELLOW));
    p.drawPath(triangle);

    // The beam's source and the long ray scale with the size, while the dot and the short rays
    // keep fixed pixel lengths.
    const QPointF centre(0.42 * s, 0.52 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(centre, 4.0, 4.0);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart; y is negated because it grows downward on screen.
        const double angle = i * std::numbers::pi / 4;
        p.drawLine(centre, centre + QPointF(13 * std::cos(angle), -13 * std::sin(angle)));
    }
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0.56 * s, 0.48 * s), QPointF(0.82 * s, 0.36 * s));
}

QImage reduce_picture(const QImage& picture, int size) {
    const int longest = std::max(picture.width(), picture.height());
    const int limit = std::max(1, size);
    // Rounded up so that the longer side fits: 200 by 100 at size 54 gives (200 + 53) / 54 = 4,
    // while rounding down to 3 would leave 67 pixels. A null picture has length 0, gives factor 1
    // and is returned as it is.
    const int f = std::max(1, (longest + limit - 1) / limit);
    if (f <= 1) return picture;
    // Also rounded up, which keeps the last partial step and stays in bounds: 200 wide at factor 4
    // gives 50 columns, the last read from x = 196.
    const int w = (picture.width() + f - 1) / f;
    const int h = (picture.height() + f - 1) / f;
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out.setPixel(x, y, source.pixel(x * f, y * f));
    }
    return out;
}

QWidget* create_toolbar_laser_widget(QWidget* parent, int size, const QString& folder) {
    const QDir dir(folder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath("Preset Graphics")
                                    : folder);
    for (const char* name : {"ISO_W004_Laser_Label.gif", "ISO_W004_Laser_Label.png"}) {
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path)) continue;
        QImage picture(path);
        if (picture.isNull()) break;  // the first file found decides; a broken one gives the drawing
        auto* label = new QLabel(parent);
        label->setPixmap(QPixmap::fromImage(reduce_picture(picture, size)));
        set_style(label, "Sign.TLabel");
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }
    return new LaserTriangle(parent, size);
}

}  // namespace orvane
