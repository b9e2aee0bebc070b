#pragma once
// A row of widgets that wraps onto further lines where the width runs out, each line
// left-aligned, every item at its preferred size: the group tabs on a narrow screen.
#include <QLayout>
#include <QList>

namespace orvane {

class WrapRowLayout : public QLayout {
public:
    WrapRowLayout(QWidget* parent, int horizontal_spacing, int vertical_spacing);
    ~WrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (only measures when place is false); returns the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int horizontal_spacing_;
    int vertical_spacing_;
};

}  // namespace orvane
