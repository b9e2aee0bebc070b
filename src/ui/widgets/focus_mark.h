#pragma once
// A yellow frame drawn around the control in focus, above its neighbours, following it
// as it moves, scrolls or hides. Fields have a focus border of their own in the style.
#include <QPointer>
#include <QWidget>

namespace orvane {

class FocusMark : public QWidget {
    Q_OBJECT
public:
    FocusMark();
    // Frames target (nothing for nullptr or a field that marks itself).
    void follow(QWidget* target);
    QWidget* target() const { return target_; }
    static bool marks(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<QWidget> target_;
};

}  // namespace orvane
