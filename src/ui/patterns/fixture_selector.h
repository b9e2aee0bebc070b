#pragma once
// Which fixtures the Pattern Library acts on, chosen as on a lighting console: "Live tab"
// (the fixture of the Live Control page's tab), 1 to 4 (each adds or removes a fixture),
// "All"; the line below names the fixtures. Alt+1..Alt+4, Alt+A and Alt+L do the same
// while the page shows.
#include <QGroupBox>
#include <array>
#include <vector>

#include "core/constants.h"
#include "core/fixture_selection.h"

class QLabel;
class QPushButton;

namespace orvane {

class App;

class FixtureSelector : public QGroupBox {
    Q_OBJECT
public:
    FixtureSelector(QWidget* parent, App& app);

    // The fixtures a pick acts on now (0-based, in index order).
    std::vector<int> members() const;
    // "Fixture 2 (Live Control tab)", "Fixtures 1 + 3", ...
    QString acts_on_text() const;
    // The buttons and the line, from the selection and the current fixture.
    void refresh();

    void toggle(int fixture);
    void select_all();
    void follow_current();

    QPushButton* follow_button = nullptr;
    QPushButton* all_button = nullptr;
    std::array<QPushButton*, FIXTURE_COUNT> fixture_buttons{};
    QLabel* acts_on = nullptr;

Q_SIGNALS:
    void selection_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* add_button(const QString& text, const QString& tooltip, const QString& keys);
    void add_shortcut(const QString& keys, void (FixtureSelector::*action)());
    void changed();

    App& app_;
    FixtureSelection selection_;
};

}  // namespace orvane
