#pragma once
// The laser warning sign: the picture file when there is one, else a drawn yellow
// triangle with the beam symbol.
#include <QImage>
#include <QWidget>

namespace orvane {

class LaserTriangle : public QWidget {
    Q_OBJECT
public:
    explicit LaserTriangle(QWidget* master = nullptr, int size = 64);
    int sign_size() const { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
};

// Keeps every f-th pixel in both directions, f = max(1, ceil(max(w, h) / max(1, size))).
QImage reduce_picture(const QImage& picture, int size);

// The sign for the toolbar: the picture in "Preset Graphics" beside the program (GIF,
// else PNG), reduced to fit size, or a LaserTriangle of that size. folder overrides
// where the pictures are looked for.
QWidget* create_toolbar_laser_widget(QWidget* parent, int size = 54, const QString& folder = {});

}  // namespace orvane
