/*
 * Checks the cue builder page inside a real main window, with the engine's form and the cue
 * library behind it. One test works the controls and reads the form, then sets the form and reads
 * the controls, so both directions are covered. The other goes through the cue list: choosing a
 * cue loads it into the form, and the buttons then rename or delete it in the library. The tests
 * share no cues, since each gets its own fixture.
 */
#include "ui/cues/cue_builder_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "console/app.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class CueBuilderPageTest : public testing::UiTest {
protected:
    CueBuilderPageTest() {
        // The setting is turned on before the builder tab is made the current page.
        app->cues.show_cue_builder_tab.set(true);
        window.show();
        window.notebook()->setCurrentWidget(window.cue_builder_tab());
    }
    ~CueBuilderPageTest() override { window.hide(); }

    CueBuilderPage* page() { return window.findChild<CueBuilderPage*>(); }
    template <class W>
    W* control(const char* key) {
        return page()->findChild<W*>(key);
    }
    // Acts as a user's choice. Setting the index from code does not emit activated, so the signal
    // is sent by hand. The text must be in the list, because findText gives -1 otherwise.
    void choose(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    // Built from the base class's app, so it is constructed after it and destroyed before it.
    MainWindow window{*app};
};

TEST_F(CueBuilderPageTest, ControlsWriteTheEngineFormAndFollowIt) {
    CueForm& form = app->builder.form;
    choose(control<QComboBox>("look"), "Line Effect");
    EXPECT_EQ(form.look.get(), "Line Effect");
    EXPECT_EQ(page()->findChild<QLabel*>("cue_builder_help")->text(),
              "Line FX: color, size, position, and speed still matter.");
    control<QSpinBox>("size")->setValue(140);
    EXPECT_EQ(form.size.get(), 140);
    QTest::keyClicks(control<QLineEdit>("name"), "X");
    // The typed X lands behind the name the form starts with, "New Cue".
    EXPECT_EQ(form.name.get(), "New CueX");

    // A stored value outside the list shows as it is and stays when written back.
    form.set_form({{"color", 12}});
    EXPECT_EQ(control<QComboBox>("color")->currentText(), "12");
    EXPECT_EQ(form.form_data()["color"], 12);
    form.color.set("Blue");
    EXPECT_EQ(control<QComboBox>("color")->currentText(), "Blue");
    EXPECT_EQ(control<QComboBox>("color")->count(), 12);
}

TEST_F(CueBuilderPageTest, TheListFollowsTheLibraryAndLoadsTheChosenCue) {
    app->cues.store_cue("A", {{"name", "A"}, {"size", 11}});
    app->cues.store_cue("B", {{"name", "B"}, {"size", 22}});
    QListWidget* list = page()->cue_list();
    ASSERT_EQ(list->count(), 2);
    list->item(1)->setSelected(true);
    EXPECT_EQ(app->builder.form.size.get(), 22);
    EXPECT_EQ(control<QSpinBox>("size")->value(), 22);

    app->builder.form.name.set("B2");
    page()->button("Update Selected")->click();
    // The update replaces B under its new name instead of adding a third cue, and the selection is
    // empty afterwards.
    EXPECT_EQ(app->cues.cue_names(), (std::vector<std::string>{"A", "B2"}));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "B2");
    EXPECT_TRUE(page()->selected_name().empty());

    // The item is fetched again by its row, because pointers taken before the update may belong to
    // a list that was since refilled.
    list->item(0)->setSelected(true);
    page()->button("Delete")->click();
    EXPECT_EQ(app->cues.cue_names(), std::vector<std::string>{"B2"});
}

}  // namespace
}  // namespace orvane
