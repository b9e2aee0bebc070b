#pragma once
// The main window on the screen it opens on: never larger than that screen's free area,
// never placed beyond it, whatever size was remembered or asked for.
class QSize;
class QWidget;

namespace orvane {

// The size wanted, made to fit the free area of window's screen.
QSize fitted_to_screen(const QWidget* window, const QSize& wanted);
// Shrinks and moves window so it lies wholly on its screen's free area.
void keep_on_screen(QWidget* window);

}  // namespace orvane
