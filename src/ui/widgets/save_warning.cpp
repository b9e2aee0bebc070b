/*
 * Builds a label whose text, tooltip and visibility follow one observable string; empty text hides
 * it.
 */
#include "ui/widgets/save_warning.h"

#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/styles.h"

namespace orvane {

QLabel* make_save_warning(QWidget* parent, const Observable<std::string>& warning) {
    auto* label = new QLabel(parent);
    // Plain text, so characters in a message that look like markup are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName("saveWarning");
    label->setAccessibleName("Save warning");
    label->setContentsMargins(8, 2, 8, 2);
    set_fill(label, palette::RED);
    set_text_color(label, palette::TEXT);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    const auto show = [label](const std::string& text) {
        label->setText(qt_text(text));
        label->setToolTip(qt_text(text + "\nThe changes are kept in memory and saved again by themselves; "
                                         "closing asks what to do with them."));
        label->setVisible(!text.empty());
    };
    // The label is also the follower, and parent owns it, so the caller need not delete it.
    follow<std::string>(label, warning, show);
    return label;
}

}  // namespace orvane
