/*
 * Draws patterns in a preview widget and checks the result in two ways: by comparing its item list
 * with what the free draw function returns, and by grabbing the widget into an image and sampling
 * pixels. Sample points follow from the widget's size, so a change to the geometry or palette
 * moves the expected values here too. Flat areas are compared exactly, while strokes and text go
 * through a per-channel tolerance because smoothing blends their edges.
 */
#include "ui/widgets/pattern_preview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "preview/preview_colors.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

// RGB32 makes every pixel opaque, so pixelColor can be compared directly with a QColor built from
// a hex string.
QImage picture_of(PatternPreview& preview) {
    return preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each channel must be within the tolerance on its own, limits included: "#ff2b2b" at 24 accepts
// red 231 to 255 and green and blue 19 to 67.
bool near(QColor got, const char* want, int tolerance = 24) {
    const QColor w(want);
    return std::abs(got.red() - w.red()) <= tolerance && std::abs(got.green() - w.green()) <= tolerance &&
           std::abs(got.blue() - w.blue()) <= tolerance;
}

class PatternPreviewWidget : public ::testing::Test {
protected:
    // Qt needs a QApplication before any widget is constructed, so this runs ahead of each test
    // body.
    PatternPreviewWidget() { testing::qt_app(); }
};

TEST_F(PatternPreviewWidget, KeepsTheSizeItWasMadeWith) {
    PatternPreview standard;
    EXPECT_EQ(standard.size(), QSize(380, 170));
    PatternPreview tile(nullptr, 128, 84);
    EXPECT_EQ(tile.size(), QSize(128, 84));
    EXPECT_EQ(tile.sizeHint(), QSize(128, 84));
    // The resize must have no effect, even though it asks for more room in both directions.
    tile.resize(400, 400);
    EXPECT_EQ(tile.size(), QSize(128, 84));
}

TEST_F(PatternPreviewWidget, PaintsBackgroundOutlineAndTheDrawnColour) {
    for (QSize size : {QSize(380, 170), QSize(148, 88), QSize(128, 84)}) {
        PatternPreview preview(nullptr, size.width(), size.height());
        preview.draw(0, 31 * 4, "#ffffff", 0, 85, 7, false);  // basic-1 slot 31: a horizontal line, red
        const QImage image = picture_of(preview);
        ASSERT_EQ(image.size(), size);
        const int w = size.width(), h = size.height();
        for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, 0),
                              QPoint(0, h / 2)}) {
            EXPECT_EQ(image.pixelColor(corner), QColor("#35516a")) << corner.x() << "," << corner.y();
        }
        // Ten pixels above the middle row and clear of the outline, so this must be untouched
        // background.
        EXPECT_EQ(image.pixelColor(8, h / 2 - 10), QColor("#010509"));
        EXPECT_TRUE(near(image.pixelColor(w / 2 + 5, h / 2), "#ff2b2b"))
            << image.pixelColor(w / 2 + 5, h / 2).name().toStdString();
    }
}

TEST_F(PatternPreviewWidget, SmoothsEdgesWithAntialiasing) {
    PatternPreview preview;
    preview.draw(0, 0, "#ffffff", 240, 85, 0, false);  // white spokes at many angles
    const QImage image = picture_of(preview);
    int partial = 0;
    for (int y = 40; y < 130; ++y) {
        // Background has a grey level of 4 and white 255, so only blended edge pixels fall between
        // 40 and 200. The window stays away from the border, whose outline colour has a grey of 75
        // and would be counted.
        for (int x = 100; x < 280; ++x) {
            const int level = qGray(image.pixel(x, y));
            if (level > 40 && level < 200) ++partial;
        }
    }
    EXPECT_GT(partial, 50);
}

TEST_F(PatternPreviewWidget, HoldsTheEngineItemsAndPaintsChangedColours) {
    PatternPreview preview(nullptr, 300, 130);
    PreviewInput input;
    input.group = 60;
    input.graphic = 255;
    input.color_dmx = 22;
    preview.draw(input);
    // The free function needs the widget's own size to produce an equal list.
    input.width = 300;
    input.height = 130;
    EXPECT_EQ(preview.items(), draw(input));

    preview.draw(0, 31 * 4, "#ffffff", 0, 85, 0, false);
    // Recolouring works on a copy; the widget changes only once set_items hands the list back.
    std::vector<PreviewItem> items = preview.items();
    recolor_preview_items(items, "#00ff00", false, 1);
    preview.set_items(items);
    EXPECT_EQ(preview.items(), items);
    // Width / 2 + 5 and height / 2 of the 300 by 130 widget, a point on the horizontal line.
    EXPECT_TRUE(near(picture_of(preview).pixelColor(155, 65), "#00ff00"));
}

TEST_F(PatternPreviewWidget, DrawsTextsCaptionAndDebugLine) {
    PatternPreview preview(nullptr, 300, 130);
    preview.draw(130, 0, "#ffffff", 0, 85, 2, true);  // "ILDA / APP" in white
    const QImage image = picture_of(preview);
    const auto count_near = [&](QRect area, const char* color, int tolerance) {
        int n = 0;
        // QRect's bottom and right are the last pixels inside, hence <=: QRect(5, 5, 150, 20)
        // covers x 5 to 154 and y 5 to 24.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) n += near(image.pixelColor(x, y), color, tolerance);
        }
        return n;
    };
    EXPECT_GT(count_near(QRect(90, 50, 120, 30), "#ffffff", 30), 20);   // the body text
    EXPECT_GT(count_near(QRect(60, 104, 180, 20), "#a7b7c4", 40), 10);  // the caption
    EXPECT_EQ(count_near(QRect(5, 5, 150, 20), "#8ab4ff", 40), 0);      // no slot line here

    preview.draw(0, 8, "#ffffff", 0, 85, 2, true);
    const QImage with_slot = picture_of(preview);
    int blue = 0;
    for (int y = 8; y < 26; ++y) {
        for (int x = 8; x < 160; ++x) blue += near(with_slot.pixelColor(x, y), "#8ab4ff", 40);
    }
    EXPECT_GT(blue, 10);
}

TEST_F(PatternPreviewWidget, PaintsScaledIntoAnyTarget) {
    PatternPreview preview(nullptr, 128, 84);
    preview.draw(25, 0, "#ffffff", 0, 85, 45, false);
    QImage big(256, 168, QImage::Format_RGB32);
    // Magenta is far from the outline and background colours, so a spot left unpainted fails the
    // checks below.
    big.fill(Qt::magenta);
    QPainter painter(&big);
    paint_preview(painter, preview.items(), 128, 84, QRectF(0, 0, 256, 168), QApplication::font());
    painter.end();
    EXPECT_TRUE(near(big.pixelColor(0, 0), "#35516a", 8));
    EXPECT_TRUE(near(big.pixelColor(255, 167), "#35516a", 8));
    EXPECT_EQ(big.pixelColor(20, 84), QColor("#010509"));
    // The ring of radius 34 x 0.708 around (64, 42), doubled: its right-most corner.
    int coloured = 0;
    // 64 + 24.07 is about 88.07, doubled 176.1; scanning 170 to 189 on row 84 leaves room for the
    // stroke's width.
    for (int x = 170; x < 190; ++x) coloured += qGray(big.pixel(x, 84)) > 60;
    EXPECT_GT(coloured, 0);
}

class PatternPreviewFixture : public testing::UiTest {};

TEST_F(PatternPreviewFixture, DrawsAFixtureFromItsChannels) {
    FixtureModel& f = fixture(0);
    f.set("group", 80);
    f.set("graphic", 120);
    f.set("color", 97);
    PatternPreview preview(nullptr, 148, 88);
    preview.draw_fixture(f);
    EXPECT_EQ(preview.items(), draw(preview_input_for(f, 148, 88)));
    // The caption has to stay the last item, and its number is the graphic channel's value.
    EXPECT_EQ(preview.items()[preview.items().size() - 1].text, "PUNCH / Pattern #120");
}

}  // namespace
}  // namespace orvane
