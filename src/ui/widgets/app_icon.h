#pragma once
// The window icon: the icon file beside the program for the whole application when
// there is one, and the generated 32x32 picture for the main window and every pop-out.
#include <QImage>

class QWidget;

namespace orvane {

QImage make_app_icon_image();
// Installs the icon file (if any) as the application default and the generated picture
// on window; the picture is kept for the life of the application.
void apply_app_icon(QWidget* window);

}  // namespace orvane
