// Every number field of every window takes a typed value, decimals included where the
// field has them: type it, leave the field, and the field and its setting hold it.
#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/app.h"
#include "ui/host/popouts.h"
#include "ui/settings/settings_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

// A value inside the field's range, with a decimal when the field shows decimals.
QString value_to_type(const QAbstractSpinBox* field) {
    // QDoubleSpinBox and QSpinBox share only a base class that has no value or range, so the kind
    // has to be found by a cast. The field must be one of these two.
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(field)) {
        // The smallest step the field can show: 2 decimals give 0.01.
        const double unit = std::pow(10.0, -real->decimals());
        double v = real->minimum() + (real->maximum() - real->minimum()) * 0.37;
        // Rounded to a step the field can show, so that its own rounding cannot make a kept value
        // look refused.
        v = std::round(v / unit) * unit;
        // A whole result would leave the decimals untested, so one step is added if the range has
        // room: 0 to 100 with 2 decimals gives 37.00, typed as 37.01.
        if (real->decimals() > 0 && std::abs(v - std::round(v)) < unit / 2 && v + unit <= real->maximum()) v += unit;
        return QString::number(v, 'f', real->decimals());
    }
    const auto* whole = qobject_cast<const QSpinBox*>(field);
    // Integer arithmetic that rounds down: a range of 0 to 255 gives 9435 / 100, so 94. The
    // product is an int, which holds for ranges up to about 58 million.
    return QString::number(whole->minimum() + (whole->maximum() - whole->minimum()) * 37 / 100);
}

// Reads the value the field has accepted, not its text, and widens whole numbers to double so that
// one comparison serves both kinds.
double shown_value(const QAbstractSpinBox* field) {
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(field)) return real->value();
    return qobject_cast<const QSpinBox*>(field)->value();
}

// Types text into the field as an operator does (select what is there, type, Tab away).
void type_into(QAbstractSpinBox* field, const QString& text) {
    // A window opened a moment ago may still be handing activation back and forth.
    EXPECT_TRUE(QTest::qWaitFor([field] {
        field->window()->activateWindow();
        // hasFocus() is true only in the active window, so activation and focus are asked for
        // again on each poll until both hold.
        field->setFocus(Qt::TabFocusReason);
        return field->hasFocus();
    })) << field->window()->windowTitle().toStdString();
    // With the old text selected, the first key replaces it; otherwise the new digits would be
    // mixed into the old number.
    field->selectAll();
    QTest::keyClicks(field, text);
    // Losing the focus is what makes a spin box finish the edit, so settings that are stored on
    // leaving the field are covered too.
    QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(field->hasFocus()) << "Tab leaves the field";
}

// The control in the grid cell right of the label with this text.
QWidget* field_beside(QWidget* page, const QString& text) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text() != text || !label->parentWidget()) continue;
        // A page may nest several grids under one parent. The search is recursive, and indexOf()
        // gives -1 for a grid that does not hold this label.
        for (QGridLayout* grid : label->parentWidget()->findChildren<QGridLayout*>()) {
            const int at = grid->indexOf(label);
            if (at < 0) continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            QLayoutItem* next = grid->itemAtPosition(row, column + 1);
            // An empty cell, or one holding a layout or spacer, does not end the search: a later
            // label with the same text may still have a control beside it.
            if (next && next->widget()) return next->widget();
        }
    }
    // The caller's qobject_cast passes null through, so a missing label ends in an assertion that
    // names it.
    return nullptr;
}

class NumberTypingTest : public testing::UiTest {
protected:
    NumberTypingTest() {
        window.show();
        window.activateWindow();
    }
    ~NumberTypingTest() override { window.hide(); }

    // Types into every visible field of the window; names the ones that did not keep it.
    std::vector<std::string> fields_that_refuse(QWidget* where, const std::string& what) {
        std::vector<std::string> out;
        for (QAbstractSpinBox* field : where->findChildren<QAbstractSpinBox*>()) {
            // Leaves out fields an operator could not type into: hidden ones, including those on a
            // tab page not in front, and disabled or read-only ones. These do not add to the typed
            // count either.
            if (!field->isVisibleTo(where->window()) || !field->isEnabled() || field->isReadOnly()) continue;
            const QString text = value_to_type(field);
            type_into(field, text);
            ++typed;
            // The tolerance absorbs binary rounding of decimals and is far smaller than a step of
            // 0.01.
            if (std::abs(shown_value(field) - text.toDouble()) > 1e-6) {
                out.push_back(what + ": typed " + text.toStdString() + ", field shows " + field->text().toStdString() +
                              " (" + std::to_string(shown_value(field)) + ")");
            }
        }
        return out;
    }

    MainWindow window{*app};
    // Adds up over all calls of fields_that_refuse in a test, so the test can tell that fields
    // were really found.
    int typed = 0;
};

TEST_F(NumberTypingTest, EveryFieldOfEveryPageAndWindowKeepsWhatWasTyped) {
    // Refusals are collected and reported at the end, so one bad field does not hide the others.
    std::vector<std::string> refused;
    auto check = [&](QWidget* where, const std::string& what) {
        for (const std::string& r : fields_that_refuse(where, what)) refused.push_back(r);
    };
    for (int page = 0; page < window.notebook()->count(); ++page) {
        // The page is brought to the front before the check, because fields on a page behind it
        // would be skipped as hidden.
        window.notebook()->setCurrentIndex(page);
        check(window.notebook()->currentWidget(), window.notebook()->tabText(page).toStdString());
    }
    const std::vector<std::pair<Command, std::string>> windows = {{Command::open_settings, "settings"},
                                                                  {Command::open_midi_config, "midi_config"},
                                                                  {Command::open_fixture_config, "fixture_tools"},
                                                                  {Command::open_cue_player, "cue_player"}};
    for (const auto& [command, key] : windows) {
        window.commands().run(command);
        QWidget* tool = window.popouts().find(key);
        ASSERT_NE(tool, nullptr) << key;
        tool->activateWindow();
        // In a window with tabs the check is given one page at a time, so fields outside the tab
        // widget are not visited; a window without tabs is searched whole.
        if (auto* tabs = tool->findChild<QTabWidget*>()) {
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                check(tabs->currentWidget(), key + " " + tabs->tabText(page).toStdString());
            }
        } else {
            check(tool, key);
        }
        window.commands().run(command);
    }
    for (const std::string& r : refused) ADD_FAILURE() << r;
    // An empty list of refusals would also result if no field were found; this lower bound makes
    // that case fail.
    EXPECT_GE(typed, 40) << "the pages' and windows' fields were all found";
}

// The seven decimal settings, read back from the settings themselves.
TEST_F(NumberTypingTest, TheSettingsDecimalFieldsStoreWhatWasTyped) {
    // The value is kept as text so that exactly these keys, decimal point included, are typed;
    // setting reads the stored number from the app and bypasses the field.
    struct Case {
        const char* page;
        const char* label;
        const char* typed;
        std::function<double(App&)> setting;
    };
    const Case cases[] = {
        {"Sound", "Gain", "12.5", [](App& a) { return a.audio.preview_playlist_audio_gain.get(); }},
        {"Sound", "Threshold", "0.37", [](App& a) { return a.playlist.preview_playlist_peak_threshold.get(); }},
        {"Sound", "Hysteresis", "0.23", [](App& a) { return a.audio.preview_playlist_audio_hysteresis.get(); }},
        {"Sound", "Curve", "1.35", [](App& a) { return a.audio.preview_playlist_audio_curve.get(); }},
        {"Random", "Audio Peak Threshold", "0.42", [](App& a) { return a.sound.random_sound_peak_threshold.get(); }},
        {"Random", "Cooldown (s)", "1.25", [](App& a) { return a.sound.random_sound_peak_cooldown_s.get(); }},
        {"Random", "Release (s)", "0.75", [](App& a) { return a.sound.random_sound_peak_release_s.get(); }},
    };
    window.commands().run(Command::open_settings);
    auto* settings = window.popouts().find("settings")->findChild<SettingsWindow*>();
    ASSERT_NE(settings, nullptr);
    for (const Case& c : cases) {
        for (int i = 0; i < settings->tabs->count(); ++i) {
            // Brings the page to the front, since the label is looked up on the current page and
            // its field needs to be visible to take the focus. With no matching tab, the page
            // stays as it was.
            if (settings->tabs->tabText(i) == c.page) settings->tabs->setCurrentIndex(i);
        }
        auto* field = qobject_cast<QAbstractSpinBox*>(field_beside(settings->tabs->currentWidget(), c.label));
        ASSERT_NE(field, nullptr) << c.label;
        type_into(field, c.typed);
        // Both sides come from the same decimal text, so they should agree to within the few last
        // bits that EXPECT_DOUBLE_EQ allows. A setting rounded to fewer decimals on the way would
        // fail.
        EXPECT_DOUBLE_EQ(c.setting(*app), QString(c.typed).toDouble()) << c.label;
    }
}

}  // namespace
}  // namespace orvane
