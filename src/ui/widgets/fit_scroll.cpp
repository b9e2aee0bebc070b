/*
 * Wraps a window's content in a borderless scroll area and names its controls after their labels
 * on the way. Build the content first, because controls added later are not named here.
 */
#include "ui/widgets/fit_scroll.h"

#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/widgets/control_help.h"
#include "ui/widgets/styles.h"

namespace orvane {

QScrollArea* scroll_to_fit(QWidget* window, QWidget* content) {
    QLayout* layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* area = new QScrollArea(window);
    area->setObjectName("fit_scroll");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    set_style(area, "Dark.TFrame");
    set_style(area->viewport(), "Dark.TFrame");
    // The area takes ownership of content and deletes it along with itself.
    area->setWidget(content);
    name_after_labels(content);
    layout->addWidget(area);
    return area;
}

}  // namespace orvane
