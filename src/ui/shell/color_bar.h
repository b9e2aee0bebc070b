#pragma once
// The toolbar's "COLOR MODE / CURRENT FIXTURE" box: the swatch of the current fixture's
// colour, the colour mode control and the seven quick colour buttons.
#include <QWidget>
#include <vector>

class QFrame;
class QPushButton;

namespace orvane {

class App;
class TopColorModeControl;

class ColorBar : public QWidget {
    Q_OBJECT
public:
    ColorBar(QWidget* parent, App& app);

    // The current fixture's colour changed: the control and the swatch follow it.
    void sync_from_current();

    QFrame* swatch() const { return swatch_; }
    TopColorModeControl* mode_control() const { return mode_control_; }
    const std::vector<QPushButton*>& quick_buttons() const { return quick_buttons_; }

private:
    QWidget* build_quick_buttons(QWidget* parent);

    App& app_;
    QFrame* swatch_ = nullptr;
    TopColorModeControl* mode_control_ = nullptr;
    std::vector<QPushButton*> quick_buttons_;
};

}  // namespace orvane
