#include "ui/shell/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace orvane {
namespace {

// What a title bar takes above the window's content before the window system says.
constexpr int TITLE_ALLOWANCE = 32;

QRect free_area(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame's extra size: known once shown, an allowance for the title bar before.
QSize frame_extra(const QWidget* window) {
    const QSize measured = window->frameGeometry().size() - window->size();
    if (window->isVisible() && measured.height() > 0) return measured;
    return {0, TITLE_ALLOWANCE};
}

}  // namespace

QSize fitted_to_screen(const QWidget* window, const QSize& wanted) {
    const QRect area = free_area(window);
    if (area.isEmpty()) return wanted;
    const QSize room = area.size() - frame_extra(window);
    return wanted.boundedTo(room).expandedTo(window->minimumSize());
}

void keep_on_screen(QWidget* window) {
    const QRect area = free_area(window);
    if (area.isEmpty()) return;
    const QSize size = fitted_to_screen(window, window->size());
    if (size != window->size()) window->resize(size);
    const QSize outer = size + frame_extra(window);
    const QPoint at = window->pos();
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at) window->move(x, y);
}

}  // namespace orvane
