// The Live Control page's small preview is stretched to its panel, wider than its picture.
// The strips beside the picture once kept what the Pattern Library had drawn there.
#include <QGroupBox>
#include <QScreen>
#include <QTabWidget>

#include "console/app.h"
#include "ui/patterns/pattern_selection_page.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/pattern_preview.h"

namespace orvane {
namespace {

class LetterboxedPreviewTest : public testing::UiTest {};

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The pixels of widget as the window shows them (its backing store), and as a fresh
// drawing of the whole window gives them.
// Where the window is too small for its page, only the part inside it.
QRect shown_rect(QWidget* widget) {
    const QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return rect.intersected(widget->window()->rect());
}
QImage on_screen(QWidget* widget) {
    const QImage whole = widget->screen()->grabWindow(widget->window()->winId()).toImage();
    return whole.copy(shown_rect(widget)).convertToFormat(QImage::Format_RGB32);
}
QImage fresh(QWidget* widget) {
    return widget->window()->grab(shown_rect(widget)).toImage().convertToFormat(QImage::Format_RGB32);
}
int differing_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

TEST_F(LetterboxedPreviewTest, TheLivePagePreviewShowsNothingOfThePatternPage) {
    for (const QSize size : {QSize(1920, 1080), QSize(1600, 1000)}) {
        MainWindow window(*app);
        window.resize(size);
        window.show();
        window.notebook()->setCurrentWidget(window.pattern_tab());
        settle();
        window.notebook()->setCurrentIndex(0);
        settle();
        PatternPreview* small = nullptr;
        for (auto* preview : window.findChildren<PatternPreview*>()) {
            if (preview->isVisible() && preview->preview_width() == 300) small = preview;
        }
        ASSERT_NE(small, nullptr);
        ASSERT_NE(small->size(), QSize(300, 130)) << "the case needs a stretched preview";
        auto* panel = qobject_cast<QGroupBox*>(small->parentWidget());
        ASSERT_NE(panel, nullptr);
        ASSERT_GT(shown_rect(panel).height(), 100) << "the panel is in the window";
        EXPECT_EQ(differing_pixels(on_screen(panel), fresh(panel)), 0) << size.width() << "x" << size.height();
    }
}

}  // namespace
}  // namespace orvane
