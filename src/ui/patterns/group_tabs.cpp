/*
 * Pairs a wrapping row of tab buttons with a stack of pages. One index is at once the button's id
 * in group_, its place in buttons_ and its page in stack_, and addTab() keeps the three in step by
 * appending to each. Mouse, keys and setCurrentIndex() all meet in select(), which moves the check
 * mark, the Tab stop and the page together.
 */
#include "ui/patterns/group_tabs.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/patterns/wrap_row_layout.h"
#include "ui/widgets/styles.h"

namespace orvane {

GroupTabs::GroupTabs(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new QFrame(this);
    set_style(bar_, "ControlRow.TFrame");
    // addTab() reaches this layout again through bar_->layout().
    new WrapRowLayout(bar_, 2, 2);
    column->addWidget(bar_);
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // idClicked reports clicks and not setChecked(), so select() can check a button without being
    // called again.
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) { select(index); });
}

int GroupTabs::addTab(QWidget* page, const QString& text, const QString& tooltip) {
    // Taken before the button is added, so the count is the new tab's index: 0 for the first, 2
    // for the third.
    const int index = count();
    auto* button = new QPushButton(text, bar_);
    set_style(button, "GroupTab.TButton");
    button->setCheckable(true);
    button->setAccessibleName(text);
    button->setToolTip(tooltip);
    button->setFocusPolicy(index == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    button->installEventFilter(this);
    bar_->layout()->addWidget(button);
    group_->addButton(button, index);
    buttons_.push_back(button);
    stack_->addWidget(page);
    // The stack shows its first page by itself, so just the button needs setting, and
    // currentChanged is not emitted for it.
    if (index == 0) button->setChecked(true);
    return index;
}

int GroupTabs::currentIndex() const {
    return buttons_.empty() ? -1 : stack_->currentIndex();
}

void GroupTabs::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    select(index);
}

QString GroupTabs::tabText(int index) const {
    const QPushButton* button = tab_button(index);
    return button ? button->text() : QString();
}

QWidget* GroupTabs::widget(int index) const {
    return stack_->widget(index);
}

QPushButton* GroupTabs::tab_button(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

// Needs a valid index, as the button is used without a null check; setCurrentIndex() turns others
// away before calling.
void GroupTabs::select(int index) {
    QPushButton* chosen = tab_button(index);
    chosen->setChecked(true);
    // Only the selected tab is a stop of the Tab order; the arrows reach the others.
    for (QPushButton* button : buttons_) button->setFocusPolicy(button == chosen ? Qt::StrongFocus : Qt::ClickFocus);
    // Choosing the shown tab again stops here, so currentChanged means that the page really
    // changed.
    if (stack_->currentIndex() == index) return;
    stack_->setCurrentIndex(index);
    Q_EMIT currentChanged(index);
}

// Moves stop at the ends and do not wrap: with three tabs, Right on index 2 gives min(2, 3) = 2.
// The keys come from a tab's button, so there is at least one tab.
void GroupTabs::move_by_key(int key) {
    const int last = count() - 1;
    int index = currentIndex();
    if (key == Qt::Key_Left) index = std::max(0, index - 1);
    if (key == Qt::Key_Right) index = std::min(last, index + 1);
    if (key == Qt::Key_Home) index = 0;
    if (key == Qt::Key_End) index = last;
    select(index);
    // The keyboard moves along with the selection; otherwise the focus would stay on a button that
    // is no longer the Tab stop.
    tab_button(index)->setFocus(Qt::TabFocusReason);
}

bool GroupTabs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            move_by_key(key);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The group turns the button back into the index that addTab() gave it. The cast holds
            // since the filter is installed on tab buttons.
            select(group_->id(static_cast<QPushButton*>(watched)));
            return true;
        case Qt::Key_Down:
            // Just reported, with the tab left as it is; moving the focus is up to whoever
            // listens.
            Q_EMIT down_pressed();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace orvane
