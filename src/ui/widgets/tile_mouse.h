#pragma once
// The mouse on a cue tile: a left click on the tile's frame or thumbnail fires its cue,
// a right click on its thumbnail or button arms learning. The widgets say which they do
// through the "fires" and "learns" properties.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <functional>

namespace orvane {

class TileMouse : public QObject {
public:
    TileMouse(QObject* parent, std::function<void()> fire, std::function<void()> learn)
        : QObject(parent), fire_(std::move(fire)), learn_(std::move(learn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::RightButton && watched->property("learns").toBool()) {
            learn_();
            return true;
        }
        if (button == Qt::LeftButton && watched->property("fires").toBool()) {
            fire_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fire_;
    std::function<void()> learn_;
};

}  // namespace orvane
