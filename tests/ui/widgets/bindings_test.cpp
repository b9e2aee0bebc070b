/*
 * Checks the two-way bindings between an Observable and an input box: the model's value shows in
 * the box, only the operator's finished change is written back, and the binding ends with the box.
 */
#include "ui/widgets/bindings.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <memory>

#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class BindingsTest : public ::testing::Test {
protected:
    BindingsTest() { testing::qt_app(); }
};

TEST_F(BindingsTest, ADoubleSpinBoxWritesOnlyTheOperatorsChanges) {
    Observable<double> value{0.713};
    int writes = 0;
    value.watch([&writes](const double&) { ++writes; });
    auto spin = std::make_unique<QDoubleSpinBox>();
    spin->setDecimals(2);
    spin->setRange(0.01, 1.0);
    spin->setSingleStep(0.01);
    bind_double_spin(spin.get(), value);
    // The box rounds to two decimals, but the rounded 0.71 must not go back into the model.
    EXPECT_DOUBLE_EQ(spin->value(), 0.71);
    value.set(5.0);  // beyond the box's range: shown clamped, kept as written
    EXPECT_DOUBLE_EQ(spin->value(), 1.0);
    EXPECT_EQ(value.get(), 5.0);
    EXPECT_EQ(writes, 1);
    // The step starts from the shown 1.0, not the stored 5.0, so 0.99 is written.
    spin->stepDown();
    EXPECT_DOUBLE_EQ(value.get(), 0.99);
    EXPECT_EQ(writes, 2);
    spin.reset();
    value.set(0.5);  // the binding ended with the box
}

TEST_F(BindingsTest, ALineEditWritesWhenTheEditIsFinished) {
    Observable<std::string> value{"255.255.255.255"};
    auto edit = std::make_unique<QLineEdit>();
    bind_line_edit(edit.get(), value);
    EXPECT_EQ(edit->text(), "255.255.255.255");
    // Neither clearing nor typing finishes an edit; Return does.
    edit->clear();
    QTest::keyClicks(edit.get(), "127.0.0.1");
    EXPECT_EQ(value.get(), "255.255.255.255") << "a half-typed text is not the value";
    QTest::keyClick(edit.get(), Qt::Key_Return);
    EXPECT_EQ(value.get(), "127.0.0.1");
    value.set("10.0.0.9");
    EXPECT_EQ(edit->text(), "10.0.0.9");
    edit.reset();
    value.set("127.0.0.1");
}

}  // namespace
}  // namespace orvane
