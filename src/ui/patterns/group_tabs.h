#pragma once
// The pattern groups' tabs: a row of tab buttons, wrapping onto a second line where the
// page is too narrow for one (no group ever hides behind scroll arrows), over the stack
// of the groups' pages. One stop in the Tab order, as a tab bar is: Left/Right and
// Home/End pick a group, Down hands the keyboard to the tiles.
#include <QString>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QPushButton;
class QStackedWidget;

namespace orvane {

class GroupTabs : public QWidget {
    Q_OBJECT
public:
    explicit GroupTabs(QWidget* parent);

    int addTab(QWidget* page, const QString& text, const QString& tooltip);
    int count() const { return static_cast<int>(buttons_.size()); }
    int currentIndex() const;
    void setCurrentIndex(int index);
    QString tabText(int index) const;
    QWidget* widget(int index) const;
    QPushButton* tab_button(int index) const;
    // The button holding the Tab order's stop: the selected group's.
    QPushButton* current_button() const { return tab_button(currentIndex()); }

Q_SIGNALS:
    void currentChanged(int index);
    // Down on a tab: the tiles of the shown group take the keyboard.
    void down_pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(int index);
    void move_by_key(int key);

    QWidget* bar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::vector<QPushButton*> buttons_;
};

}  // namespace orvane
