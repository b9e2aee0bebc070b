#pragma once
// A cue tile's button: Return or Enter fires it like a click (Space stays panic), it takes
// part in the Tab order, and it paints its own focus mark and the mark of the cue fired
// last, so both show whatever the tile's colour.
#include <QPushButton>

namespace orvane {

class CueTileButton : public QPushButton {
public:
    explicit CueTileButton(QWidget* parent);

    // The cue this tile fires is the one fired last.
    void set_fired(bool fired);
    bool fired() const { return fired_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool fired_ = false;
};

}  // namespace orvane
