/*
 * Offers the choice of fixtures as checkable buttons and shortcuts, with a line of text that names
 * the result. The state is held in selection_, not in the buttons. Each action changes selection_
 * and ends in changed(), which repaints the buttons from it and then emits selection_changed.
 * While the selection follows the current fixture, its members depend on the profile, so refresh()
 * has to run again when that fixture changes.
 */
#include "ui/patterns/fixture_selector.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/qt/text.h"
#include "ui/widgets/styles.h"

namespace orvane {

FixtureSelector::FixtureSelector(QWidget* parent, App& app) : QGroupBox(" ACTS ON ", parent), app_(app) {
    set_style(this, "Panel.TLabelframe");
    setAccessibleName("Fixtures a pattern is set on");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    column->addLayout(row);
    follow_button = add_button("Live tab", "Act on the fixture of the Live Control page's tab", "Alt+L");
    row->addWidget(follow_button);
    connect(follow_button, &QPushButton::clicked, this, [this] { follow_current(); });
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        // Labels and keys count from 1 while the index counts from 0: the first button reads "1",
        // answers to Alt+1 and calls toggle(0).
        const QString number = QString::number(i + 1);
        QPushButton* button =
            add_button(number, "Add Fixture " + number + " to the fixtures acted on, or remove it", "Alt+" + number);
        button->setAccessibleName("Fixture " + number);
        fixture_buttons[static_cast<std::size_t>(i)] = button;
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { toggle(i); });
        // The shortcut calls toggle() directly instead of clicking the button; the button's
        // checked look then comes from refresh().
        auto* key = new QShortcut(QKeySequence("Alt+" + number), this);
        connect(key, &QShortcut::activated, this, [this, i] { toggle(i); });
    }
    all_button = add_button("All", "Act on all four fixtures", "Alt+A");
    row->addWidget(all_button);
    connect(all_button, &QPushButton::clicked, this, [this] { select_all(); });
    row->addStretch(1);
    add_shortcut("Alt+L", &FixtureSelector::follow_current);
    add_shortcut("Alt+A", &FixtureSelector::select_all);
    acts_on = new QLabel(this);
    set_style(acts_on, "ActsOn.TLabel");
    acts_on->setAccessibleName("Acts on");
    column->addWidget(acts_on);
    // Comes last, since it writes to the buttons and the label made above.
    refresh();
}

QPushButton* FixtureSelector::add_button(const QString& text, const QString& tooltip, const QString& keys) {
    auto* button = new QPushButton(text, this);
    set_style(button, "FixtureChoice.TButton");
    button->setCheckable(true);
    button->setAccessibleName(text);
    button->setToolTip(tooltip + " (" + keys + ")");
    button->setFocusPolicy(Qt::StrongFocus);
    // Lets eventFilter() see the button's keys before the button does.
    button->installEventFilter(this);
    return button;
}

void FixtureSelector::add_shortcut(const QString& keys, void (FixtureSelector::*action)()) {
    auto* key = new QShortcut(QKeySequence(keys), this);
    connect(key, &QShortcut::activated, this, action);
}

std::vector<int> FixtureSelector::members() const {
    // The current fixture is looked up on each call, so a selection that follows the tab gives the
    // right member without being told of a change.
    return selection_.members(app_.profile.current_fixture_index());
}

QString FixtureSelector::acts_on_text() const {
    return qt_text(selection_.describe(app_.profile.current_fixture_index()));
}

void FixtureSelector::refresh() {
    const int current = app_.profile.current_fixture_index();
    follow_button->setChecked(selection_.follows_current());
    // Depends on the members and not on how they were chosen: adding the fixtures one by one until
    // none is left out checks "All" too. While following the tab it stays unchecked.
    all_button->setChecked(!selection_.follows_current() && members().size() == FIXTURE_COUNT);
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        // Overrides the flip a checkable button makes by itself when clicked, so a button shows
        // what selection_ holds even where the click changed nothing.
        fixture_buttons[static_cast<std::size_t>(i)]->setChecked(selection_.contains(i, current));
    }
    acts_on->setText(acts_on_text());
}

void FixtureSelector::toggle(int fixture) {
    selection_.toggle(fixture, app_.profile.current_fixture_index());
    changed();
}

void FixtureSelector::select_all() {
    selection_.select_all();
    changed();
}

void FixtureSelector::follow_current() {
    selection_.follow_current();
    changed();
}

void FixtureSelector::changed() {
    // The buttons and the line are up to date before listeners hear of the change, so they can
    // read members() or acts_on_text() and match what is shown.
    refresh();
    Q_EMIT selection_changed();
}

bool FixtureSelector::eventFilter(QObject* watched, QEvent* event) {
    // Outside a dialog a button ignores Return; here it chooses, as a click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The cast holds because add_button() is where the filter is installed, so the watched
            // object is a button. click() takes the same path as the mouse, and returning true
            // stops the key there.
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace orvane
