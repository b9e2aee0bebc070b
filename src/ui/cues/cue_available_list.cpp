#include "ui/cues/cue_available_list.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {

CueAvailableList::CueAvailableList(QWidget* pane, QVBoxLayout* column, App& app) : app_(app) {
    auto* caption = new QLabel("Available Cues (multi-select)", pane);
    set_style(caption, "Caption.TLabel");
    column->addWidget(caption);
    list_ = new QListWidget(pane);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumWidth(char_width(list_, 28));
    // Seven rows where the window has room; a 720 px window gets fewer.
    list_->setMaximumHeight(list_->fontMetrics().lineSpacing() * 7 + 8);
    list_->setMinimumHeight(list_->fontMetrics().lineSpacing() * 3 + 8);
    set_style(list_, "AvailableCues.TListbox");
    QObject::connect(list_, &QListWidget::itemSelectionChanged, pane, [this] {
        const auto names = chosen();
        if (!names.empty()) app_.cues.select_cue(names.front(), false);
    });
    column->addWidget(list_);
}

void CueAvailableList::list(const std::vector<std::string>& names) {
    names_ = names;
    const auto kept = chosen();
    QSignalBlocker quiet(list_);
    list_->clear();
    for (const std::string& name : names) list_->addItem(qt_text(name));
    for (const std::string& name : kept)
        for (QListWidgetItem* item : list_->findItems(qt_text(name), Qt::MatchExactly | Qt::MatchCaseSensitive))
            item->setSelected(true);
}

std::vector<std::string> CueAvailableList::chosen() const {
    std::vector<std::string> names;
    for (int r = 0; r < list_->count(); ++r)
        if (list_->item(r)->isSelected()) names.push_back(std_text(list_->item(r)->text()));
    return names;
}

}  // namespace orvane
