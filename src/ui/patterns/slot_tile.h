#pragma once
// One slot of a group: its preview and, painted below it, the caption. A tab makes up to
// 64 of these at once, so a tile is two widgets and no layout. The tile takes the
// keyboard focus (a click gives it too) and shows it with the named style's focus mark.
#include <QFrame>
#include <QString>

namespace orvane {

class PatternPreview;

class SlotTile : public QFrame {
public:
    static constexpr int PREVIEW_W = 128, PREVIEW_H = 84, PAD = 4, CAPTION_H = 18;

    SlotTile(QWidget* parent, QString text);

    PatternPreview* preview = nullptr;
    QString caption;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane
