#pragma once
// The drawing area that shows one projector's pattern: it holds the item list the
// preview engine draws and paints it, antialiased, on the dark preview background.
#include <QFont>
#include <QWidget>
#include <string>
#include <vector>

#include "core/json.h"
#include "preview/pattern_preview_draw.h"
#include "preview/preview_item.h"

class QPainter;

namespace orvane {

class App;
class FixtureModel;

// Paints items drawn for a width x height area into target, scaled to fit and centred;
// background, 1 px outline and all. Texts without a font use default_font.
void paint_preview(QPainter& painter, const std::vector<PreviewItem>& items, int width, int height,
                   const QRectF& target, const QFont& default_font);

class PatternPreview : public QWidget {
    Q_OBJECT
public:
    explicit PatternPreview(QWidget* parent = nullptr, int width = 380, int height = 170);

    // Clears the area and draws the picture of these channel values.
    void draw(int group = 0, int graphic = 0, const std::string& color = "#ffffff", int effect = 0, int size = 85,
              const Json& color_dmx = nullptr, bool show_debug = true);
    // As above; the input's width and height are replaced by this area's.
    void draw(PreviewInput input);
    void draw_fixture(const FixtureModel& fixture, bool show_debug = false);
    // What the fixture's slots carry in the frame the engine sends now: dark in panic,
    // blackout or at master 0 (saying why), the beam where the position channels put it.
    void draw_on_wire(const App& app, const FixtureModel& fixture, bool show_debug = false);

    int preview_width() const { return canvas_.width(); }
    int preview_height() const { return canvas_.height(); }
    const std::vector<PreviewItem>& items() const { return canvas_.items(); }
    // Replaces the drawn items, e.g. after changing their colours.
    void set_items(std::vector<PreviewItem> items);

    QSize sizeHint() const override { return {canvas_.width(), canvas_.height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool picture_fills_area() const;

    PreviewCanvas canvas_;
};

}  // namespace orvane
