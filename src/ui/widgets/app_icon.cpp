/*
 * Draws a 32x32 icon in code for a given window, and makes an icon file beside the executable the
 * application default when there is one.
 */
#include "ui/widgets/app_icon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace orvane {
namespace {

// Both corners are included, so 9, 8 to 21, 10 paints 13 by 3 pixels. Nothing is clipped: the
// rectangle must lie inside the image.
void fill(QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) image.setPixel(x, y, colour);
    }
}

}  // namespace

QImage make_app_icon_image() {
    QImage image(32, 32, QImage::Format_RGB32);
    const QRgb dark = qRgb(0x0a, 0x0f, 0x14);
    const QRgb teal = qRgb(0x14, 0xb8, 0xa6);
    const QRgb cyan = qRgb(0x00, 0xd9, 0xff);
    const QRgb yellow = qRgb(0xff, 0xd2, 0x1f);
    image.fill(dark);
    // The dark square painted over the teal one leaves a frame 3 pixels wide, so the order
    // matters.
    fill(image, 2, 2, 29, 29, teal);
    fill(image, 5, 5, 26, 26, dark);
    // The brand's initial as a block "O" inside x 9..22, y 8..23.
    fill(image, 9, 8, 21, 10, cyan);
    fill(image, 9, 21, 21, 23, cyan);
    fill(image, 9, 8, 11, 23, cyan);
    fill(image, 19, 8, 21, 23, cyan);
    fill(image, 22, 8, 23, 23, yellow);
    return image;
}

void apply_app_icon(QWidget* window) {
    // Made once and never freed: every later pop-out gets the same picture.
    static const QIcon* generated = new QIcon(QPixmap::fromImage(make_app_icon_image()));
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath("orvane_icon.ico");
    if (QFileInfo::exists(file)) {
        const QIcon from_file(file);
        if (!from_file.isNull()) QApplication::setWindowIcon(from_file);
    }
    // A window's own icon takes precedence over the application default.
    if (window) window->setWindowIcon(*generated);
}

}  // namespace orvane
