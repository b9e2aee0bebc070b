// What a preview costs: building the item list of one 148 x 88 cue-grid tile, painting
// it, and painting a grid of 72 of them offscreen (the cue grid's worst case).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <vector>

#include "preview/pattern_preview_draw.h"
#include "ui/widgets/pattern_preview.h"

namespace {

using namespace orvane;

constexpr int TILE_W = 148;
constexpr int TILE_H = 88;

// A spread of what a show holds: every family, several colour schemes, a few effects.
std::vector<PreviewInput> sample_inputs(int count) {
    std::vector<PreviewInput> inputs;
    const int colors[] = {2, 45, 47, 127, 175, 220, 252, 22};
    for (int i = 0; i < count; ++i) {
        PreviewInput input;
        input.width = TILE_W;
        input.height = TILE_H;
        // Cycles through 0, 25, 50, 75 and 130: the fifth value is 4 * 25 + 30, which breaks the
        // even spacing.
        input.group = (i % 5) * 25 + (i % 5 == 4 ? 30 : 0);
        // 37 shares no factor with 256, so the first 256 tiles get distinct values; tile 7 gets
        // 259 % 256 = 3.
        input.graphic = (i * 37) % 256;
        input.color_dmx = colors[i % 8];
        // One tile in 17 has a nonzero effect. Among 72 tiles these are 0, 17, 34, 51 and 68, with
        // effects 203, 215, 227, 239 and 203 again.
        input.effect = i % 17 == 0 ? 203 + (i % 4) * 12 : 0;
        input.size = 85;
        input.show_debug = false;
        inputs.push_back(input);
    }
    return inputs;
}

// Every slot of every family at tile size, to average over all icons.
std::vector<PreviewInput> every_slot() {
    std::vector<PreviewInput> inputs;
    // count is how many steps fit in 0 to 255: 64 steps of 4 and 43 steps of 6 both end at 252.
    // The rows make 214 inputs in this order, and the Arg indices of BM_BuildItems_Heaviest count
    // on it: a new or reordered row moves them.
    const struct { int group, step, count; } families[] = {{0, 4, 64}, {25, 4, 64}, {50, 6, 43}, {75, 6, 43}};
    for (const auto& f : families) {
        for (int s = 0; s < f.count; ++s) {
            PreviewInput input;
            input.width = TILE_W;
            input.height = TILE_H;
            input.group = f.group;
            input.graphic = s * f.step;
            input.color_dmx = 47;
            input.show_debug = false;
            inputs.push_back(input);
        }
    }
    return inputs;
}

void BM_BuildItems_AllSlots(benchmark::State& state) {
    const std::vector<PreviewInput> inputs = every_slot();
    std::size_t i = 0;
    for (auto _ : state) {
        // The inputs are taken in turn, wrapping after the last, so the reported time is a mean
        // over the slots once the run is many times longer than the list.
        std::vector<PreviewItem> items = draw(inputs[i++ % inputs.size()]);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetLabel("one 148x88 item list, averaged over all " + std::to_string(inputs.size()) + " slots");
}
BENCHMARK(BM_BuildItems_AllSlots);

void BM_BuildItems_Heaviest(benchmark::State& state) {
    // Copied by value because the vector from every_slot() is gone at the end of this statement.
    // Arg 104 is 64 + 40, so group 25 with graphic 40 * 4 = 160; Arg 156 is 128 + 28, so group 50
    // with graphic 28 * 6 = 168.
    PreviewInput input = every_slot()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        std::vector<PreviewItem> items = draw(input);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetLabel(std::to_string(draw(input).size()) + " items");
}
// Basic-2 slot 40 (the heart, 80 segments) and edge slot 28 (four dotted arcs).
BENCHMARK(BM_BuildItems_Heaviest)->Arg(64 + 40)->Arg(128 + 28);

// Takes the same inputs in the same order as BM_BuildItems_AllSlots, but one canvas outlives the
// iterations instead of a new item vector coming from each call, so the two times can be compared
// directly.
void BM_BuildItems_ReusedCanvas(benchmark::State& state) {
    const std::vector<PreviewInput> inputs = every_slot();
    PreviewCanvas canvas(TILE_W, TILE_H);
    std::size_t i = 0;
    for (auto _ : state) {
        draw(canvas, inputs[i++ % inputs.size()]);
        benchmark::DoNotOptimize(canvas.items().data());
    }
}
BENCHMARK(BM_BuildItems_ReusedCanvas);

void BM_PaintOne(benchmark::State& state) {
    const std::vector<PreviewInput> inputs = every_slot();
    std::vector<std::vector<PreviewItem>> lists;
    // Built ahead of the timed loop, so that only painting is measured.
    for (const PreviewInput& input : inputs) lists.push_back(draw(input));
    QImage image(TILE_W, TILE_H, QImage::Format_ARGB32_Premultiplied);
    const QFont font = QApplication::font();
    std::size_t i = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so starting and ending the painter counts in the time of a
        // tile.
        QPainter painter(&image);
        paint_preview(painter, lists[i++ % lists.size()], TILE_W, TILE_H, QRectF(0, 0, TILE_W, TILE_H), font);
    }
    state.SetLabel("one 148x88 tile, antialiased, averaged over all slots");
}
BENCHMARK(BM_PaintOne)->Unit(benchmark::kMicrosecond);

// Lays the lists out nine to a row under a single painter: list 40 goes to column 4, row 4, at x =
// 592, y = 352. The image has to be nine tiles wide and tall enough for the rows, as the callers'
// 9 by 8 is for 72 lists.
void paint_grid(QImage& image, const std::vector<std::vector<PreviewItem>>& lists, const QFont& font) {
    QPainter painter(&image);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const double x = static_cast<double>(i % 9) * TILE_W;
        const double y = static_cast<double>(i / 9) * TILE_H;
        paint_preview(painter, lists[i], TILE_W, TILE_H, QRectF(x, y, TILE_W, TILE_H), font);
    }
}

void BM_PaintGrid72(benchmark::State& state) {
    std::vector<std::vector<PreviewItem>> lists;
    for (const PreviewInput& input : sample_inputs(72)) lists.push_back(draw(input));
    QImage image(9 * TILE_W, 8 * TILE_H, QImage::Format_ARGB32_Premultiplied);
    const QFont font = QApplication::font();
    for (auto _ : state) paint_grid(image, lists, font);
    state.SetLabel("72 tiles painted into one offscreen image");
}
BENCHMARK(BM_PaintGrid72)->Unit(benchmark::kMillisecond);

// The lists are built and freed inside the timed loop, so the excess over BM_PaintGrid72 is the
// cost of building them.
void BM_BuildAndPaintGrid72(benchmark::State& state) {
    const std::vector<PreviewInput> inputs = sample_inputs(72);
    QImage image(9 * TILE_W, 8 * TILE_H, QImage::Format_ARGB32_Premultiplied);
    const QFont font = QApplication::font();
    for (auto _ : state) {
        std::vector<std::vector<PreviewItem>> lists;
        lists.reserve(inputs.size());
        for (const PreviewInput& input : inputs) lists.push_back(draw(input));
        paint_grid(image, lists, font);
    }
}
BENCHMARK(BM_BuildAndPaintGrid72)->Unit(benchmark::kMillisecond);

// The real widgets: 72 PatternPreview in a grid, drawn and grabbed offscreen.
void BM_GrabGrid72Widgets(benchmark::State& state) {
    QWidget grid;
    auto* layout = new QGridLayout(&grid);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    std::vector<PatternPreview*> previews;
    const std::vector<PreviewInput> inputs = sample_inputs(72);
    for (int i = 0; i < 72; ++i) {
        // The parent grid owns the previews and the layout and deletes them when it goes out of
        // scope; previews only borrows the pointers, in the same order as inputs.
        auto* preview = new PatternPreview(&grid, TILE_W, TILE_H);
        layout->addWidget(preview, i / 9, i % 9);
        previews.push_back(preview);
    }
    grid.adjustSize();
    for (auto _ : state) {
        for (std::size_t i = 0; i < previews.size(); ++i) previews[i]->draw(inputs[i]);
        // Renders the grid and its children synchronously, so the grid need not be shown and no
        // event loop has to run.
        QPixmap picture = grid.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    state.SetLabel("draw 72 widgets and grab the grid");
}
BENCHMARK(BM_GrabGrid72Widgets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin on construction; a
    // platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must be alive while the benchmarks run, since they use fonts, pixmaps and widgets; hence a
    // main of its own in place of BENCHMARK_MAIN.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
